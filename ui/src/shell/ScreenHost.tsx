// Shows the screen of the current section, loading it on first use. A screen that cannot be loaded
// is thrown to the crash screen, which explains it.

import { useEffect, useState } from 'preact/hooks';
import type { Screen, ScreenProps } from './screen';
import { loadedScreen, loadScreen } from './screenLoader';
import { sectionFor } from './sections';

type Load = { id: string; screen: Screen } | { id: string; error: unknown };

export function ScreenHost({ section, ...props }: ScreenProps & { section: string }) {
  const id = sectionFor(section).id;
  const [load, setLoad] = useState<Load | null>(null);

  useEffect(() => {
    if (loadedScreen(id)) return;
    let current = true;
    loadScreen(id).then(
      (screen) => current && setLoad({ id, screen }),
      (error: unknown) => current && setLoad({ id, error }),
    );
    return () => {
      current = false;
    };
  }, [id]);

  if (load && load.id === id && 'error' in load) throw load.error;
  const Shown = loadedScreen(id);
  if (!Shown) return <p class="screen-loading">Loading…</p>;
  return <Shown {...props} />;
}
