import { useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';

/** Items drawn together with the answer: more than a screenful of findings. */
export const firstScreenful = 20;

// A frame that adds items aims at this long, drawing included; the step grows
// or shrinks towards it, at most doubling from one frame to the next. A frame
// costs something whatever it adds, so a step never shrinks below a floor.
const frameTarget = 40;
const firstStep = 40;
const smallestStep = 40;
const largestStep = 500;

/**
 * How many of a list's `total` items to draw: a first screenful at once, then
 * the rest a step per frame, each step sized by how long the frames before
 * took, so that building a long list never holds the window for long and
 * input and status reads come between the steps. Every item ends up drawn.
 * A new `list` starts again.
 */
export function useGrowingCount(list: unknown, total: number): number {
  const [grown, setGrown] = useState({ list, count: firstScreenful });
  // The step drawn last and the time of its frame.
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
      // The time since the frame of the step before is what that step took,
      // its layout and painting included.
      const took = time - at;
      const step = Number.isNaN(took)
        ? firstStep
        : Math.min(largestStep, Math.max(smallestStep, Math.round(drawn * Math.min(2, frameTarget / Math.max(took, 1)))));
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
