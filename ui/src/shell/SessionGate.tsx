// Browser mode only: once the server no longer accepts this tab's token (it stopped, or a new
// launch holds the port), every call would fail. The tab says so once, in place of the
// application, and points to the address the running oxbel printed.

import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { onSessionEnded } from '../bridge';

export function SessionGate({ children }: { children: ComponentChildren }) {
  const [ended, setEnded] = useState(false);
  useEffect(() => onSessionEnded(() => setEnded(true)), []);
  if (!ended) return <>{children}</>;
  return (
    <main class="crash">
      <div class="crash-box" role="alert">
        <h1>This oxbel has stopped or been restarted</h1>
        <p>
          This tab is no longer connected to it. Open the address oxbel printed when it started: the line{' '}
          <code>oxbel: serving at http://127.0.0.1:…</code> in the terminal that started it. Your data stays with
          oxbel, not with this tab.
        </p>
      </div>
    </main>
  );
}
