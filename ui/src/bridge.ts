// The page's one way to the host. In the window, calls go through the script message handler
// "oxbel" (its reply is the JSON text of the result; a failure rejects with the command's error
// text). In browser mode they are `POST /invoke/<name>` on the page's own origin. Either way a
// failed call rejects with the error text itself, a string.
//
// Events from the host (toast, changed, notice) arrive as the DOM event "oxbel-event" in the
// window and as server-sent events on /events in browser mode.

import type { ArgsOf, CommandName, ResultOf } from './commands';

interface ReplyHandler {
  postMessage(message: string): Promise<string>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { oxbel?: ReplyHandler } };
  }
}

export type HostEvent =
  | { type: 'toast'; data: { text: string } }
  | { type: 'changed'; data: unknown }
  | { type: 'notice'; data: unknown };

const windowBridge = (): ReplyHandler | undefined => window.webkit?.messageHandlers?.oxbel;

function errorText(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

async function invokeInWindow(bridge: ReplyHandler, name: string, args: unknown): Promise<unknown> {
  let reply: string;
  try {
    reply = await bridge.postMessage(JSON.stringify({ command: name, args }));
  } catch (e) {
    throw errorText(e);
  }
  return JSON.parse(reply);
}

const SESSION_ENDED_EVENT = 'oxbel-session-ended';

/** The error of every call once this tab's token is no longer accepted. */
export const SESSION_ENDED = 'This oxbel has stopped or been restarted: open the address it printed.';

/** Calls `handler` once browser mode stops accepting this tab (the server stopped or restarted). */
export function onSessionEnded(handler: () => void): () => void {
  window.addEventListener(SESSION_ENDED_EVENT, handler);
  return () => window.removeEventListener(SESSION_ENDED_EVENT, handler);
}

async function invokeOverHttp(name: string, args: unknown): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(`/invoke/${encodeURIComponent(name)}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(args),
    });
  } catch (e) {
    throw errorText(e);
  }
  const text = await response.text();
  if (response.ok) return JSON.parse(text);
  if (response.status === 422) throw (JSON.parse(text) as { error: string }).error;
  if (response.status === 401) {
    window.dispatchEvent(new Event(SESSION_ENDED_EVENT));
    throw SESSION_ENDED;
  }
  throw `the host answered ${response.status} ${response.statusText}`.trim();
}

/** Calls a host command; resolves with its result or rejects with its error text. */
export function invoke<K extends CommandName>(name: K, args: ArgsOf<K>): Promise<ResultOf<K>> {
  const bridge = windowBridge();
  const call = bridge ? invokeInWindow(bridge, name, args) : invokeOverHttp(name, args);
  return call as Promise<ResultOf<K>>;
}

/** Calls `handler` with every host event until the returned function is called. */
export function onHostEvent(handler: (event: HostEvent) => void): () => void {
  if (windowBridge()) {
    const listener = (e: Event) => handler((e as CustomEvent<HostEvent>).detail);
    window.addEventListener('oxbel-event', listener);
    return () => window.removeEventListener('oxbel-event', listener);
  }
  const source = new EventSource('/events');
  source.onmessage = (e: MessageEvent<string>) => handler(JSON.parse(e.data) as HostEvent);
  return () => source.close();
}
