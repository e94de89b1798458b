/** The page's version, from its package; shown when the host cannot tell its own. */
declare const __OXBEL_VERSION__: string;
