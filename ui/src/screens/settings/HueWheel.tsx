// The custom accent's hue wheel: a ring of every hue; the pointer's angle from the centre,
// clockwise from the top, picks the hue, and dragging keeps following it. Right or Up add 5
// degrees (30 with Shift), Left or Down take them away. The core rounds and stores the hue.

import { useRef } from 'preact/hooks';

const size = 132;
const knobRadius = size / 2 - 11;
const ring = `conic-gradient(${Array.from({ length: 13 }, (_, i) => `oklch(62% 0.14 ${i * 30})`).join(', ')})`;

interface Props {
  hue: number;
  onPick: (hue: number) => void;
}

/** Degrees clockwise from the top, 0 to 360, of the pointer around the centre of `box`. */
function angleOf(event: PointerEvent, box: DOMRect): number {
  const dx = event.clientX - (box.left + box.width / 2);
  const dy = event.clientY - (box.top + box.height / 2);
  return ((Math.atan2(dx, -dy) * 180) / Math.PI + 360) % 360;
}

export function HueWheel({ hue, onPick }: Props) {
  const wheel = useRef<HTMLDivElement>(null);
  const dragging = useRef(false);
  const radians = (hue * Math.PI) / 180;
  const pick = (event: PointerEvent) => wheel.current && onPick(angleOf(event, wheel.current.getBoundingClientRect()));

  return (
    <div
      ref={wheel}
      class="hue-wheel"
      role="slider"
      tabIndex={0}
      aria-label="Custom accent hue"
      aria-valuemin={0}
      aria-valuemax={359}
      aria-valuenow={hue}
      aria-valuetext={`${hue} degrees`}
      style={{ width: `${size}px`, height: `${size}px`, background: ring }}
      onPointerDown={(event) => {
        dragging.current = true;
        event.currentTarget.setPointerCapture(event.pointerId);
        pick(event);
      }}
      onPointerMove={(event) => dragging.current && pick(event)}
      onPointerUp={() => (dragging.current = false)}
      onPointerCancel={() => (dragging.current = false)}
      onKeyDown={(event) => {
        const step = event.shiftKey ? 30 : 5;
        const change = { ArrowRight: step, ArrowUp: step, ArrowLeft: -step, ArrowDown: -step }[event.key];
        if (change === undefined) return;
        event.preventDefault();
        onPick(hue + change);
      }}
    >
      <span class="hue-wheel-centre" aria-hidden="true" />
      <span
        class="hue-wheel-knob"
        aria-hidden="true"
        style={{
          left: `${size / 2 + knobRadius * Math.sin(radians)}px`,
          top: `${size / 2 - knobRadius * Math.cos(radians)}px`,
          background: `oklch(62% 0.14 ${hue})`,
        }}
      />
    </div>
  );
}
