// `__oxbelBack`, for a platform's back gesture: while a drop-down menu, the drawer or a dialog is
// open it sends Escape to the document (each closes on Escape) and answers true; otherwise false.

declare global {
  interface Window {
    __oxbelBack?: () => boolean;
  }
}

const openLayers = ['.select-menu', '.drawer-handle[aria-expanded="true"]', '.modal-overlay.open'];

export function installBack(): void {
  window.__oxbelBack = () => {
    if (!openLayers.some((selector) => document.querySelector(selector))) return false;
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    return true;
  };
}
