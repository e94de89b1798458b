// The decks' card drag: the card follows the pointer horizontally and turns 0.03° per pixel; past
// 12 px of mostly horizontal movement a label says what letting go would do. On release the
// movement is a verdict only when it is more horizontal than vertical, at least 24 px, and either
// at least 96 px or faster than 0.6 px per ms. Only the primary button or a touch starts a drag;
// a cancelled pointer drops it. Also which keys are the decks' own.

import { useRef, useState } from 'preact/hooks';
import { isTextEntry } from '../widgets/modal';

export type Verdict = 'left' | 'right';

const least = 24;
const farEnough = 96;
const fastEnough = 0.6;
const showLabelAfter = 12;
const turnPerPixel = 0.03;

export function classifySwipe(dx: number, dy: number, ms: number): Verdict | null {
  const distance = Math.abs(dx);
  if (distance <= Math.abs(dy) || distance < least) return null;
  if (distance < farEnough && distance / Math.max(1, ms) < fastEnough) return null;
  return dx > 0 ? 'right' : 'left';
}

interface Drag {
  x: number;
  y: number;
  at: number;
  id: number;
}

/** Handlers for the card, its style while dragged, and the side the label shows (null for none). */
export function useCardSwipe(onVerdict: (verdict: Verdict) => void) {
  const drag = useRef<Drag | null>(null);
  const [offset, setOffset] = useState<{ dx: number; dy: number } | null>(null);

  const end = () => {
    drag.current = null;
    setOffset(null);
  };
  const handlers = {
    onPointerDown: (event: PointerEvent) => {
      if (event.pointerType !== 'touch' && event.button !== 0) return;
      drag.current = { x: event.clientX, y: event.clientY, at: event.timeStamp, id: event.pointerId };
      (event.currentTarget as HTMLElement).setPointerCapture?.(event.pointerId);
    },
    onPointerMove: (event: PointerEvent) => {
      const from = drag.current;
      if (!from || from.id !== event.pointerId) return;
      setOffset({ dx: event.clientX - from.x, dy: event.clientY - from.y });
    },
    onPointerUp: (event: PointerEvent) => {
      const from = drag.current;
      if (!from || from.id !== event.pointerId) return;
      const verdict = classifySwipe(event.clientX - from.x, event.clientY - from.y, event.timeStamp - from.at);
      end();
      if (verdict) onVerdict(verdict);
    },
    onPointerCancel: end,
  };
  const style = offset ? { transform: `translateX(${offset.dx}px) rotate(${offset.dx * turnPerPixel}deg)` } : undefined;
  const label: Verdict | null =
    offset && Math.abs(offset.dx) > showLabelAfter && Math.abs(offset.dx) > Math.abs(offset.dy)
      ? offset.dx > 0
        ? 'right'
        : 'left'
      : null;
  return { handlers, style, label };
}

/** True when a key is not the deck's: with Ctrl, Cmd or Alt, typed into a field, or Enter or Space
 * on a focused button, which presses it. Anywhere else in the deck (a radio, the card) the deck's
 * keys act. */
export function ignoresKey(event: KeyboardEvent): boolean {
  if (event.ctrlKey || event.metaKey || event.altKey) return true;
  if (isTextEntry(event.target as Element | null)) return true;
  return (event.key === 'Enter' || event.key === ' ') && event.target instanceof HTMLButtonElement;
}

/** The touch screen question the legends ask. */
export const isTouch = () => typeof matchMedia === 'function' && matchMedia('(pointer: coarse)').matches;
