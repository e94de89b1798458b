// Paints the look the core answered: the body's "light" class, its one "style-" class and the
// accent hue in --accent-h. Every change is stored by the core, which answers the look to paint.

import { invoke } from '../bridge';
import type { Appearance } from '../viewmodels';

function paint(look: Appearance): Appearance {
  const body = document.body;
  body.classList.toggle('light', look.theme === 'light');
  for (const name of [...body.classList]) if (name.startsWith('style-')) body.classList.remove(name);
  if (look.styleClass) body.classList.add(look.styleClass);
  document.documentElement.style.setProperty('--accent-h', String(look.accentHue));
  return look;
}

export const applyStoredAppearance = () => invoke('apply_stored_appearance', {}).then(paint);
export const setTheme = (theme: Appearance['theme']) => invoke('set_theme', { theme }).then(paint);
export const setStyle = (style: string) => invoke('set_style', { style }).then(paint);
export const setAccent = (accent: string) => invoke('set_accent', { accent }).then(paint);
export const setAccentHue = (hue: number) => invoke('set_accent_hue', { hue }).then(paint);
