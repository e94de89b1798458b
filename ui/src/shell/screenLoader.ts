// Screens are loaded on first use. A failed load is tried again after 300, 1000 and 2500 ms; when
// the error names the module's address, the retry imports that address afresh with a "reimport"
// parameter, since a browser may remember a failed module. After the third failed retry the error
// is marked as a failed screen load, which the crash screen explains.

import { sectionFor, type Section } from './sections';
import type { Screen, ScreenModule } from './screen';

export class ScreenLoadError extends Error {
  constructor(cause: unknown) {
    super(cause instanceof Error ? cause.message : String(cause));
    this.name = 'ScreenLoadError';
    this.stack = cause instanceof Error ? cause.stack : undefined;
  }
}

const retryDelays = [300, 1000, 2500];
const loaded = new Map<string, Screen>();
const loading = new Map<string, Promise<Screen>>();
let reimports = 0;

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

function moduleAddress(error: unknown): string | null {
  const message = error instanceof Error ? error.message : String(error);
  return /https?:\/\/\S+/.exec(message)?.[0] ?? null;
}

function reimport(address: string): Promise<ScreenModule> {
  reimports += 1;
  const separator = address.includes('?') ? '&' : '?';
  return import(/* @vite-ignore */ `${address}${separator}reimport=${Date.now()}-${reimports}`);
}

async function loadWithRetries(section: Section): Promise<Screen> {
  let error: unknown;
  try {
    return (await section.load()).default;
  } catch (first) {
    error = first;
  }
  for (const delay of retryDelays) {
    await wait(delay);
    const address = moduleAddress(error);
    try {
      return (await (address ? reimport(address) : section.load())).default;
    } catch (again) {
      error = again;
    }
  }
  throw new ScreenLoadError(error);
}

/** The screen of `id` when it has loaded already, so showing it needs no "Loading…". */
export function loadedScreen(id: string): Screen | undefined {
  return loaded.get(sectionFor(id).id);
}

/** Loads the screen of `id` once; a failed load is forgotten, so the next use tries again. */
export function loadScreen(id: string): Promise<Screen> {
  const section = sectionFor(id);
  const done = loaded.get(section.id);
  if (done) return Promise.resolve(done);
  let pending = loading.get(section.id);
  if (!pending) {
    pending = loadWithRetries(section)
      .then((screen) => {
        loaded.set(section.id, screen);
        return screen;
      })
      .finally(() => loading.delete(section.id));
    loading.set(section.id, pending);
  }
  return pending;
}

interface IdleSlot {
  didTimeout: boolean;
  timeRemaining(): number;
}

function nextSlot(run: (slot: IdleSlot) => void): void {
  if (typeof window.requestIdleCallback === 'function') {
    window.requestIdleCallback(run, { timeout: 2000 });
    return;
  }
  setTimeout(() => {
    const end = performance.now() + 8;
    run({ didTimeout: false, timeRemaining: () => Math.max(0, end - performance.now()) });
  }, 220);
}

/** Loads the given screens in the background while the page is idle; failures are ignored. */
export function preloadScreens(ids: readonly string[]): void {
  const queue = [...ids];
  const slot = (idle: IdleSlot) => {
    while (queue.length > 0 && (idle.didTimeout || idle.timeRemaining() > 4)) {
      loadScreen(queue.shift()!).catch(() => undefined);
    }
    if (queue.length > 0) nextSlot(slot);
  };
  nextSlot(slot);
}
