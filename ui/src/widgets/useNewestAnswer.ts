// A form's live preview asks the core again on every keystroke, and answers can come back in any
// order. Only the answer to the newest question is handed on: one that arrives after a later
// question was asked is dropped, so a slow reply never replaces what the form now says. `ask`
// returns null when there is nothing to ask yet.

import { useEffect } from 'preact/hooks';

export function useNewestAnswer<T>(
  ask: () => Promise<T> | null,
  deps: unknown[],
  onAnswer: (answer: T) => void,
  onError: (error: unknown) => void = () => undefined,
): void {
  useEffect(() => {
    let newest = true;
    ask()?.then(
      (answer) => newest && onAnswer(answer),
      (error) => newest && onError(error),
    );
    return () => {
      newest = false;
    };
  }, deps);
}
