// The bank feed's event check: at start, every 30 minutes, and when the window regains the focus
// (the host decides whether that is due). It never shows an error; a new event arrives as a notice.

import { useEffect } from 'preact/hooks';
import { invoke } from '../bridge';

const checkEveryMs = 30 * 60 * 1000;

export function useFeedCheck() {
  useEffect(() => {
    const check = (onFocus: boolean) => void invoke('feed_check', { onFocus }).catch(() => undefined);
    const onFocus = () => check(true);
    check(false);
    const timer = window.setInterval(() => check(false), checkEveryMs);
    window.addEventListener('focus', onFocus);
    return () => {
      window.clearInterval(timer);
      window.removeEventListener('focus', onFocus);
    };
  }, []);
}
