// Slide to confirm: a knob dragged along a track to its end runs the action, so a destructive
// step cannot be taken by one stray click. It is a slider (role "slider", 0 to 100) for assistive
// technology and the keyboard: Right or Up move it on by a tenth, Left or Down back, Home to the
// start, and End (or reaching 100) completes it. Let go before the end and the knob returns.

import { useRef, useState } from 'preact/hooks';
import './slideToConfirm.css';

interface Props {
  /** "Drag to delete" and the like. */
  label: string;
  /** Shown on the track while the action runs. */
  busyLabel?: string;
  onComplete: () => unknown | Promise<unknown>;
  disabled?: boolean;
}

const STEP = 10;

export function SlideToConfirm({ label, busyLabel = 'Working…', onComplete, disabled }: Props) {
  const [value, setValue] = useState(0);
  const [busy, setBusy] = useState(false);
  const track = useRef<HTMLDivElement>(null);
  const dragging = useRef(false);

  async function complete() {
    if (busy) return;
    setValue(100);
    setBusy(true);
    try {
      await onComplete();
    } finally {
      setBusy(false);
      setValue(0);
    }
  }

  function moveTo(next: number) {
    const clamped = Math.max(0, Math.min(100, next));
    if (clamped >= 100) return void complete();
    setValue(clamped);
  }

  function fromPointer(event: PointerEvent) {
    const box = track.current!.getBoundingClientRect();
    const knob = 44;
    return ((event.clientX - box.left - knob / 2) / Math.max(1, box.width - knob)) * 100;
  }

  const inert = disabled || busy;
  return (
    <div
      ref={track}
      class={`slide-confirm${busy ? ' busy' : ''}`}
      onPointerMove={(event) => dragging.current && setValue(Math.max(0, Math.min(100, fromPointer(event))))}
      onPointerUp={(event) => {
        if (!dragging.current) return;
        dragging.current = false;
        if (fromPointer(event) >= 95) void complete();
        else setValue(0);
      }}
    >
      <span class="slide-confirm-fill" style={{ width: `calc(${value / 100} * (100% - 44px) + 44px)` }} aria-hidden="true" />
      <span class="slide-confirm-label" aria-hidden="true">
        {busy ? busyLabel : label}
      </span>
      <div
        class="slide-confirm-knob"
        role="slider"
        tabIndex={inert ? -1 : 0}
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(value)}
        aria-valuetext={busy ? busyLabel : value >= 100 ? 'Done' : `${Math.round(value)}%, press End to finish`}
        aria-disabled={inert}
        style={{ left: `calc(${value / 100} * (100% - 44px))` }}
        onPointerDown={(event) => {
          if (inert) return;
          dragging.current = true;
          track.current!.setPointerCapture(event.pointerId);
        }}
        onKeyDown={(event) => {
          if (inert) return;
          const keys: Record<string, number> = { ArrowRight: value + STEP, ArrowUp: value + STEP, ArrowLeft: value - STEP, ArrowDown: value - STEP, Home: 0, End: 100, PageUp: value + 25, PageDown: value - 25 };
          if (!(event.key in keys)) return;
          event.preventDefault();
          moveTo(keys[event.key]);
        }}
      >
        ›
      </div>
    </div>
  );
}
