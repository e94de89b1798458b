// What every modal layer (dialog, deck, editor, confirmation, quick view) shares: while it is open
// it owns the keyboard and the focus, and when it goes the focus goes back to what opened it.
//
// Invariants:
// - Open modals form a stack; only the newest one acts on keys. The shell's shortcuts stay quiet
//   while any modal is open (`modalOpen`), so a key never does two things.
// - Keys reach the newest modal after the focused control has had them (bubbling phase), so a
//   drop-down or a text field inside keeps its own Escape, arrows and letters when it stops them.
// - A key the modal handled goes no further and loses its default action.
// - Tab and Shift+Tab go round the modal's own controls and never leave it.
// - On closing, the focus returns to the element that had it on opening; when that element has
//   left the page meanwhile (a deleted row), to the main area.

import { type RefObject } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';

interface Layer {
  box: RefObject<HTMLElement | null>;
  /** The latest key handler; true when it handled the key. */
  onKey: RefObject<(event: KeyboardEvent) => boolean>;
}

const layers: Layer[] = [];

/** True while any modal layer is open. */
export function modalOpen(): boolean {
  return layers.length > 0;
}

const focusable = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

// The controls Tab reaches, in order: shown ones only, and of a group of radios the checked one,
// as the browser's own order has it.
function tabStops(box: HTMLElement): HTMLElement[] {
  const stops = [...box.querySelectorAll<HTMLElement>(focusable)].filter((el) => el.getClientRects().length > 0);
  const checkedGroups = new Set(stops.filter((el) => el instanceof HTMLInputElement && el.type === 'radio' && el.checked).map((el) => (el as HTMLInputElement).name));
  return stops.filter((el) => !(el instanceof HTMLInputElement && el.type === 'radio' && !el.checked && checkedGroups.has(el.name)));
}

function keepTabInside(box: HTMLElement, event: KeyboardEvent): void {
  const stops = tabStops(box);
  event.preventDefault();
  if (stops.length === 0) {
    box.focus();
    return;
  }
  const at = stops.indexOf(document.activeElement as HTMLElement);
  const next = event.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : at < 0 || at === stops.length - 1 ? 0 : at + 1;
  stops[next].focus();
}

function onDocumentKey(event: KeyboardEvent): void {
  const top = layers[layers.length - 1];
  const box = top?.box.current;
  if (!top || !box) return;
  if (event.key === 'Tab' && !event.ctrlKey && !event.metaKey && !event.altKey) {
    keepTabInside(box, event);
    return;
  }
  if (!top.onKey.current?.(event)) return;
  event.preventDefault();
  event.stopPropagation();
}

// Runs once the page has finished drawing the close, so a layer closing under another (a
// confirmation and its editor) or a list redrawn with it finds the page as it now is. Focus that
// something else placed meanwhile stays where it is.
function returnFocus(opener: Element | null): void {
  queueMicrotask(() => {
    const now = document.activeElement;
    if (now && now !== document.body && now.isConnected) return;
    if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    else document.getElementById('main')?.focus();
  });
}

/**
 * Makes the element in `box` a modal layer from mount to unmount. `onKey` sees every key pressed
 * while this is the newest layer (Tab excepted) and answers whether it handled it. The focus moves
 * to `initial` (or the box) once the box is drawn.
 */
export function useModal(
  box: RefObject<HTMLElement | null>,
  onKey: (event: KeyboardEvent) => boolean,
  initial?: RefObject<HTMLElement | null>,
): void {
  const latest = useRef(onKey);
  latest.current = onKey;
  // Before the first paint, so no key pressed once the layer shows reaches the page beneath.
  useLayoutEffect(() => {
    const opener = document.activeElement;
    const layer: Layer = { box, onKey: latest };
    layers.push(layer);
    if (layers.length === 1) document.addEventListener('keydown', onDocumentKey);
    (initial?.current ?? box.current)?.focus();
    return () => {
      layers.splice(layers.indexOf(layer), 1);
      if (layers.length === 0) document.removeEventListener('keydown', onDocumentKey);
      returnFocus(opener);
    };
  }, []);
}

const nonTextInputs = new Set(['button', 'checkbox', 'color', 'file', 'image', 'radio', 'range', 'reset', 'submit']);

/** True when the focus is in a field that takes typing, where letters and arrows are the field's. */
export function isTextEntry(element: Element | null): boolean {
  if (!(element instanceof HTMLElement)) return false;
  if (element.isContentEditable) return true;
  if (element instanceof HTMLTextAreaElement || element instanceof HTMLSelectElement) return true;
  return element instanceof HTMLInputElement && !nonTextInputs.has(element.type);
}
