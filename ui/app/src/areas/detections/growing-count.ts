import { useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';

/** Items drawn together with the answer: more than a screenful of findings. */
export const firstScreenful = 20;

// A frame that adds items aims at this long, its layout and painting
// included: the step is sized from how long the frame before took, at most
// doubling or halving from one frame to the next. Every frame that changes
// the document costs something whatever it adds, so a step keeps a floor.
const frameTarget = 50;
const firstStep = 40;
const smallestStep = 20;
const largestStep = 1000;

/**
 * How many of a list's `total` items to draw: a first screenful at once, then
 * the rest a step per frame, each step sized by how long the frame of the one
 * before took, so that building a long list never holds the window for long
 * and input and status reads come between the steps. Every item ends up
 * drawn. A new `list` starts again.
 */
export function useGrowingCount(list: unknown, total: number): number {
  const [grown, setGrown] = useState({ list, count: firstScreenful });
  // The step drawn last and the time its frame began.
  const pace = useRef({ drawn: 0, at: Number.NaN });
  let count = grown.count;
  if (grown.list !== list) {
    count = firstScreenful;
    setGrown({ list, count });
  }
  useEffect(() => {
    if (count >= total) return undefined;
    const frame = requestAnimationFrame((time) => {
      const { drawn, at } = pace.current;
      // From the frame of the step before to this one: what that step took.
      const took = time - at;
      const step = Number.isNaN(took)
        ? firstStep
        : Math.round(Math.min(largestStep, Math.max(smallestStep, drawn * Math.min(2, Math.max(0.5, frameTarget / took)))));
      pace.current = { drawn: step, at: time };
      // Drawn within this frame, so the step and its layout land together.
      flushSync(() => {
        setGrown((current) => (current.list === list ? { list, count: current.count + step } : current));
      });
    });
    return () => cancelAnimationFrame(frame);
  }, [list, count, total]);
  return Math.min(count, total);
}
