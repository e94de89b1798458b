// Press-and-hold reordering of a widget row's cards. The order itself comes from the core (saved
// keys merged with the cards there are); this only moves cards under the pointer and saves the
// new order under "oxbel_order_<name>".

import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { writePref } from './prefs';

const HOLD_MS = 400;
const SLOP_PX = 10;
const SHRINK = 0.18;
const SWALLOW_MS = 350;
const INTERACTIVE = 'button, a, input, select, textarea, [role="button"]';

interface Props {
  name: string;
  order: string[];
  enabled: boolean;
  render: (key: string) => ComponentChildren;
  onChange?: () => void;
  class?: string;
}

/** The slot under (x, y): other slots shrunk on each side by 0.18 of their smaller side. */
function slotAt(rects: DOMRect[], lifted: number, x: number, y: number): number | null {
  for (let i = 0; i < rects.length; i++) {
    const r = rects[i];
    const inset = i === lifted ? 0 : Math.min(r.width, r.height) * SHRINK;
    if (x >= r.left + inset && x <= r.right - inset && y >= r.top + inset && y <= r.bottom - inset) return i;
  }
  return null;
}

export function Reorderable({ name, order, enabled, render, onChange, class: className }: Props) {
  const [keys, setKeys] = useState(order);
  const [lifted, setLifted] = useState<string | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const drag = useRef<{ timer?: number; x: number; y: number; rects: DOMRect[]; swallowUntil: number; pointer?: number }>({
    x: 0,
    y: 0,
    rects: [],
    swallowUntil: 0,
  });

  useEffect(() => setKeys(order), [order.join('\u0000')]);

  const cancelHold = () => {
    clearTimeout(drag.current.timer);
    drag.current.timer = undefined;
  };

  const drop = (save: boolean) => {
    if (lifted === null) return;
    setLifted(null);
    drag.current.swallowUntil = Date.now() + SWALLOW_MS;
    if (save) writePref(`oxbel_order_${name}`, JSON.stringify(keys)).then(() => onChange?.());
    else setKeys(order);
  };

  useEffect(() => {
    if (lifted === null) return;
    const lost = () => drop(false);
    window.addEventListener('blur', lost);
    return () => window.removeEventListener('blur', lost);
  }, [lifted, keys]);

  const onPointerDown = (e: PointerEvent, key: string) => {
    if (!enabled || e.button !== 0 || (e.target as Element).closest(INTERACTIVE)) return;
    const target = e.currentTarget as HTMLElement;
    drag.current.x = e.clientX;
    drag.current.y = e.clientY;
    drag.current.pointer = e.pointerId;
    drag.current.timer = window.setTimeout(() => {
      drag.current.timer = undefined;
      const items = [...(box.current?.children ?? [])] as HTMLElement[];
      drag.current.rects = items.map((item) => item.getBoundingClientRect());
      target.setPointerCapture?.(e.pointerId);
      setLifted(key);
    }, HOLD_MS);
  };

  const onPointerMove = (e: PointerEvent) => {
    if (drag.current.timer !== undefined) {
      if (Math.hypot(e.clientX - drag.current.x, e.clientY - drag.current.y) > SLOP_PX) {
        cancelHold();
        drag.current.swallowUntil = Date.now() + SWALLOW_MS;
      }
      return;
    }
    if (lifted === null) return;
    const from = keys.indexOf(lifted);
    const to = slotAt(drag.current.rects, from, e.clientX, e.clientY);
    if (to === null || to === from) return;
    const next = keys.filter((k) => k !== lifted);
    next.splice(to, 0, lifted);
    setKeys(next);
  };

  const onPointerUp = () => {
    cancelHold();
    drop(true);
  };

  const onClickCapture = (e: MouseEvent) => {
    if (Date.now() < drag.current.swallowUntil) {
      e.stopPropagation();
      e.preventDefault();
    }
  };

  return (
    <div ref={box} class={`reorderable ${className ?? ''}`} onClickCapture={onClickCapture}>
      {keys.map((key) => (
        <div
          key={key}
          class={`reorder-item${lifted === key ? ' lifted' : ''}`}
          onPointerDown={(e) => onPointerDown(e, key)}
          onPointerMove={onPointerMove}
          onPointerUp={onPointerUp}
          onPointerCancel={() => drop(false)}
        >
          {render(key)}
        </div>
      ))}
    </div>
  );
}
