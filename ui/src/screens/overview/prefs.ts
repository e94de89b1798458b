// The Overview's view preferences on this device. A failed read gives the default and a failed
// write is ignored: a preference is never worth an error.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import type { PrefKey } from '../../commands';

export async function readPref<T extends string>(key: PrefKey, allowed: readonly T[], fallback: T): Promise<T> {
  try {
    const value = await invoke('pref_get', { key, default: null });
    return allowed.includes(value as T) ? (value as T) : fallback;
  } catch {
    return fallback;
  }
}

export async function writePref(key: PrefKey, value: string): Promise<void> {
  try {
    await invoke('pref_set', { key, value });
  } catch {
    /* a view preference that cannot be kept is simply not kept */
  }
}

/** A stored choice among `allowed`, with its setter; `onChange` runs after the write. */
export function usePref<T extends string>(key: PrefKey, allowed: readonly T[], fallback: T, onChange?: () => void) {
  const [value, setValue] = useState<T>(fallback);
  useEffect(() => {
    readPref(key, allowed, fallback).then(setValue);
  }, [key]);
  const choose = (next: T) => {
    setValue(next);
    writePref(key, next).then(() => onChange?.());
  };
  return [value, choose] as const;
}
