// A dialog whose module loads on first use; a module that cannot be loaded goes to the crash
// screen, which explains it.

import type { ComponentType } from 'preact';
import { useEffect, useState } from 'preact/hooks';

type Loaded<P extends object> = { dialog: ComponentType<P> } | { error: unknown };

interface Props<P extends object> {
  load: () => Promise<{ default: ComponentType<P> }>;
  props: P;
}

export function LazyDialog<P extends object>({ load, props }: Props<P>) {
  const [loaded, setLoaded] = useState<Loaded<P> | null>(null);
  useEffect(() => {
    let current = true;
    load().then(
      (module) => current && setLoaded({ dialog: module.default }),
      (error: unknown) => current && setLoaded({ error }),
    );
    return () => {
      current = false;
    };
  }, [load]);
  if (!loaded) return null;
  if ('error' in loaded) throw loaded.error;
  const Shown = loaded.dialog;
  return <Shown {...props} />;
}
