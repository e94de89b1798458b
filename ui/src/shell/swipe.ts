// The drawer's swipe: a touch that starts within 28 px of the right edge (or anywhere while the
// drawer is open) is followed; after 6 px it is horizontal or vertical by its larger movement. A
// horizontal drag moves the panel with progress = (1 when open, else 0) + (start x − x) / width,
// kept within 0 and 1. On release a flick of at least 0.5 px per ms opens (leftward) or closes
// (rightward); otherwise a closed drawer opens at progress ≥ 0.35 and an open one stays open
// above 0.65.

const edge = 28;
const decideAfter = 6;
const flickSpeed = 0.5;
const openFrom = 0.35;
const stayOpenAbove = 0.65;

interface Gesture {
  startX: number;
  startY: number;
  startTime: number;
  wasOpen: boolean;
  axis: 'x' | 'y' | null;
  progress: number;
}

export interface SwipeTarget {
  /** Whether the drawer is in use (narrow windows) and whether it is open. */
  enabled(): boolean;
  isOpen(): boolean;
  /** The panel follows the finger; null ends the drag. */
  drag(progress: number | null): void;
  settle(open: boolean): void;
}

const clamp = (value: number) => Math.min(1, Math.max(0, value));

export function followSwipes(target: SwipeTarget): () => void {
  let gesture: Gesture | null = null;

  const onStart = (event: TouchEvent) => {
    const touch = event.touches[0];
    gesture = null;
    if (event.touches.length !== 1 || !target.enabled()) return;
    const wasOpen = target.isOpen();
    if (!wasOpen && touch.clientX < window.innerWidth - edge) return;
    gesture = { startX: touch.clientX, startY: touch.clientY, startTime: event.timeStamp, wasOpen, axis: null, progress: wasOpen ? 1 : 0 };
  };

  const onMove = (event: TouchEvent) => {
    if (!gesture) return;
    const touch = event.touches[0];
    const dx = touch.clientX - gesture.startX;
    const dy = touch.clientY - gesture.startY;
    if (!gesture.axis) {
      if (Math.max(Math.abs(dx), Math.abs(dy)) < decideAfter) return;
      gesture.axis = Math.abs(dx) > Math.abs(dy) ? 'x' : 'y';
    }
    if (gesture.axis !== 'x') return;
    event.preventDefault();
    gesture.progress = clamp((gesture.wasOpen ? 1 : 0) - dx / window.innerWidth);
    target.drag(gesture.progress);
  };

  const onEnd = (event: TouchEvent) => {
    const ended = gesture;
    gesture = null;
    if (!ended || ended.axis !== 'x') return;
    const touch = event.changedTouches[0];
    const elapsed = Math.max(1, event.timeStamp - ended.startTime);
    const speed = (touch.clientX - ended.startX) / elapsed;
    target.drag(null);
    if (Math.abs(speed) >= flickSpeed) target.settle(speed < 0);
    else target.settle(ended.wasOpen ? ended.progress > stayOpenAbove : ended.progress >= openFrom);
  };

  const onCancel = () => {
    if (gesture?.axis === 'x') target.drag(null);
    gesture = null;
  };

  window.addEventListener('touchstart', onStart, { passive: true });
  window.addEventListener('touchmove', onMove, { passive: false });
  window.addEventListener('touchend', onEnd);
  window.addEventListener('touchcancel', onCancel);
  return () => {
    window.removeEventListener('touchstart', onStart);
    window.removeEventListener('touchmove', onMove);
    window.removeEventListener('touchend', onEnd);
    window.removeEventListener('touchcancel', onCancel);
  };
}
