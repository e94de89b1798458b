// The tour's swap gesture: two reorderable cards of a row seem to change places while a finger
// mark travels between them. Copies glide; the real cards are hidden meanwhile and never moved,
// so the saved order is untouched.

import type { Box } from '../commands';

const itemSelector = '.reorder-item';
const glideMs = 900;

function rowItems(word: string): HTMLElement[] {
  const row = [...document.querySelectorAll<HTMLElement>('[data-tour]')].find((e) => e.dataset.tour!.split(/\s+/).includes(word));
  return row ? [...row.querySelectorAll<HTMLElement>(itemSelector)] : [];
}

/** In the first of `rows` holding two reorderable items: the first two, and the smallest box around both. */
export function swapPair(rows: string[]): { items: [HTMLElement, HTMLElement]; box: Box } | null {
  for (const word of rows) {
    const items = rowItems(word);
    if (items.length < 2) continue;
    const [a, b] = [items[0].getBoundingClientRect(), items[1].getBoundingClientRect()];
    const left = Math.round(Math.min(a.left, b.left));
    const top = Math.round(Math.min(a.top, b.top));
    const box = { left, top, width: Math.round(Math.max(a.right, b.right)) - left, height: Math.round(Math.max(a.bottom, b.bottom)) - top };
    return { items: [items[0], items[1]], box };
  }
  return null;
}

function ghostOf(item: HTMLElement, at: DOMRect): HTMLElement {
  const ghost = item.cloneNode(true) as HTMLElement;
  for (const e of [ghost, ...ghost.querySelectorAll<HTMLElement>('[data-tour], [id]')]) {
    e.removeAttribute('data-tour');
    e.removeAttribute('id');
  }
  ghost.classList.add('tour-ghost');
  Object.assign(ghost.style, { left: `${at.left}px`, top: `${at.top}px`, width: `${at.width}px`, height: `${at.height}px` });
  document.body.append(ghost);
  return ghost;
}

/** Plays the gesture once; the answer stops it and puts everything back. */
export function playSwap(rows: string[]): () => void {
  const pair = swapPair(rows);
  if (!pair) return () => undefined;
  const [a, b] = pair.items;
  const [ra, rb] = [a.getBoundingClientRect(), b.getBoundingClientRect()];
  const ghosts = [ghostOf(a, ra), ghostOf(b, rb)];
  const finger = document.createElement('div');
  finger.className = 'tour-finger';
  document.body.append(finger);
  a.style.visibility = 'hidden';
  b.style.visibility = 'hidden';
  const dx = rb.left - ra.left;
  const dy = rb.top - ra.top;
  const easing = 'cubic-bezier(.5, 0, .2, 1)';
  const animations = [
    ghosts[0].animate([{ transform: 'none' }, { transform: `translate(${dx}px, ${dy}px)` }], { duration: glideMs, easing, fill: 'forwards' }),
    ghosts[1].animate([{ transform: 'none' }, { transform: `translate(${-dx}px, ${-dy}px)` }], { duration: glideMs, easing, fill: 'forwards' }),
    finger.animate(
      [
        { left: `${ra.left + ra.width / 2}px`, top: `${ra.top + ra.height / 2}px` },
        { left: `${rb.left + rb.width / 2}px`, top: `${rb.top + rb.height / 2}px` },
      ],
      { duration: glideMs, easing, fill: 'forwards' },
    ),
  ];
  const stop = () => {
    animations.forEach((x) => x.cancel());
    ghosts.forEach((g) => g.remove());
    finger.remove();
    a.style.visibility = '';
    b.style.visibility = '';
  };
  const timer = window.setTimeout(stop, glideMs + 400);
  return () => {
    clearTimeout(timer);
    stop();
  };
}
