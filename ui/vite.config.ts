// The page is built into one folder that the build embeds in the executable. Preact's JSX runtime
// is chosen here (no framework plugin), and nothing may need an inline script: the page runs under
// "script-src 'self'".
import { defineConfig } from 'vite';

export default defineConfig({
  base: './',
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
