// Error reporting to the host's error log. The core builds the entry (time, version, cuts); the
// page only says where the error came from. Reporting never throws and a failed send is ignored.

import { invoke } from '../bridge';
import { ScreenLoadError } from './screenLoader';

/** The source tag of drawing errors the crash screen caught. */
export const crashSource = 'crash-screen';

function textOf(value: unknown): string | null {
  if (value === undefined || value === null) return null;
  try {
    return String(value);
  } catch {
    return null;
  }
}

export function reportError(source: string, message: unknown, stack: unknown): void {
  invoke('report_error', { source, message: textOf(message), stack: textOf(stack) }).catch(() => undefined);
}

/** Reports uncaught errors and promises nobody handled. */
export function reportUncaughtErrors(): void {
  window.addEventListener('error', (event) => {
    const error: unknown = event.error;
    reportError('window.onerror', error instanceof Error ? error.message : event.message, error instanceof Error ? error.stack : null);
  });
  window.addEventListener('unhandledrejection', (event) => {
    const reason: unknown = event.reason;
    reportError('unhandledrejection', reason instanceof Error ? reason.message : reason, reason instanceof Error ? reason.stack : null);
  });
}

const moduleLoadFailure = /failed to fetch dynamically imported module|error loading dynamically imported module|importing a module script failed/i;

/** A screen that could not be downloaded, as opposed to a fault while drawing. */
export function isScreenLoadFailure(error: unknown): boolean {
  if (error instanceof ScreenLoadError) return true;
  const message = error instanceof Error ? error.message : String(error);
  return moduleLoadFailure.test(message);
}
