// The page is built into one folder that the build embeds in the executable. Preact's JSX runtime
// is chosen here (no framework plugin), and nothing may need an inline script: the page runs under
// "script-src 'self'".
import { readFileSync } from 'node:fs';
import { defineConfig } from 'vite';

const { version } = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8')) as { version: string };

export default defineConfig({
  base: './',
  define: { __OXBEL_VERSION__: JSON.stringify(version) },
  oxc: {
    jsx: { runtime: 'automatic', importSource: 'preact' },
  },
  build: {
    target: 'es2022',
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    reportCompressedSize: false,
  },
});
