// The page's light or dark theme, watched on the body, and the colours the charts draw with.

import { useEffect, useState } from 'preact/hooks';

export type Theme = 'light' | 'dark';

const currentTheme = (): Theme => (document.body.classList.contains('light') ? 'light' : 'dark');

/** The theme now, updated whenever the body's class changes. */
export function useTheme(): Theme {
  const [theme, setTheme] = useState<Theme>(currentTheme);
  useEffect(() => {
    const observer = new MutationObserver(() => setTheme(currentTheme()));
    observer.observe(document.body, { attributes: true, attributeFilter: ['class'] });
    return () => observer.disconnect();
  }, []);
  return theme;
}

/** A CSS variable of the body, or `fallback` when it is not set. */
export function cssVar(name: string, fallback: string): string {
  return getComputedStyle(document.body).getPropertyValue(name).trim() || fallback;
}

export interface ChartInk {
  ticks: string;
  grid: string;
  legend: string;
  background: string;
}

export function chartInk(theme: Theme): ChartInk {
  return theme === 'dark'
    ? { ticks: '#aaa', grid: 'rgba(255,255,255,0.04)', legend: '#ccc', background: '#181818' }
    : { ticks: 'rgba(0,0,0,0.5)', grid: 'rgba(0,0,0,0.06)', legend: '#555', background: '#ffffff' };
}

/** The four flow colours of the theme: income, expenses, invested, saved. */
export function flowColours(): [string, string, string, string] {
  return [
    cssVar('--flow-income', '#4ade80'),
    cssVar('--flow-expenses', '#f87171'),
    cssVar('--flow-invested', '#a17ff5'),
    cssVar('--flow-saved', '#54a5e8'),
  ];
}
