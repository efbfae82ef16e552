/** The states of the copy hand-off that `App` owns. */
export type HandoffState = 'idle' | 'done' | 'failed';

/** What the Support view needs of the copy hand-off. */
export interface CopyHandoff {
  kind: 'copy';
  state: HandoffState;
  run(text: string): void;
}

export const handoffLabels: Readonly<Record<CopyHandoff['kind'], Readonly<Record<HandoffState, string>>>> = {
  copy: {
    idle: 'Copy snapshot',
    done: 'Copied',
    failed: 'Could not copy — select the text below',
  },
};
