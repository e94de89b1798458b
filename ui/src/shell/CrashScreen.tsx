// Around the whole page: an error while drawing is reported to the error log and replaces the page
// with a message and a button that reloads it.

import { Component, type ComponentChildren } from 'preact';
import { crashSource, isScreenLoadFailure, reportError } from './errors';

interface Props {
  children: ComponentChildren;
}

interface State {
  error: unknown;
}

export class CrashScreen extends Component<Props, State> {
  state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error ?? new Error('unknown') };
  }

  componentDidCatch(error: unknown, info?: { componentStack?: string }): void {
    const stack = error instanceof Error ? (error.stack ?? '') : '';
    reportError(crashSource, error instanceof Error ? error.message : error, stack + (info?.componentStack ?? ''));
  }

  render() {
    if (!this.state.error) return this.props.children;
    const loadFailed = isScreenLoadFailure(this.state.error);
    return (
      <div class="crash" role="alert">
        <div class="crash-box">
          {loadFailed ? (
            <>
              <h1>Couldn't load that screen</h1>
              <p>
                Part of Oxbel is downloaded the first time you open it, and this time it didn't arrive, usually because
                Oxbel updated while this window was open. Your data is untouched. Reloading fetches it again.
              </p>
              <button class="button primary" onClick={() => location.reload()}>
                Reload
              </button>
            </>
          ) : (
            <>
              <h1>Something went wrong</h1>
              <p>
                Your data is safe. It's saved on every change. A crash report was written to the local error log
                (Settings → Report a problem).
              </p>
              <button class="button primary" onClick={() => location.reload()}>
                Restart Oxbel
              </button>
            </>
          )}
        </div>
      </div>
    );
  }
}
