// The update check: at start, every 30 minutes, and when the window regains the focus (the core
// decides whether that is due). The state is read every two seconds while a feed is configured;
// with none, nothing more is asked.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import type { UpdateState } from '../viewmodels';

const checkEveryMs = 30 * 60 * 1000;
const readEveryMs = 2000;

export function useUpdates(): UpdateState | null {
  const [state, setState] = useState<UpdateState | null>(null);
  useEffect(() => {
    let live = true;
    let reader: number | undefined;
    let checker: number | undefined;
    const read = () =>
      invoke('update_state', {}).then(
        (next) => live && setState(next),
        () => undefined,
      );
    const check = (onFocus: boolean) => invoke('update_check', { onFocus }).then(read, () => undefined);
    const onFocus = () => void check(true);
    void invoke('update_state', {})
      .then((first) => {
        if (!live || !first.configured) return;
        setState(first);
        void check(false);
        reader = window.setInterval(read, readEveryMs);
        checker = window.setInterval(() => void check(false), checkEveryMs);
        window.addEventListener('focus', onFocus);
      })
      .catch(() => undefined);
    return () => {
      live = false;
      window.clearInterval(reader);
      window.clearInterval(checker);
      window.removeEventListener('focus', onFocus);
    };
  }, []);
  return state;
}
