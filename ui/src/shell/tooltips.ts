// The shell's own tooltips, for every element with a `title` (or a `data-tip`): after 380 ms of
// hovering, at once on keyboard focus. The title moves to `data-tip` while the tip shows, so the
// browser's own tooltip never appears, and moves back when it hides. The tip sits 8 px under the
// element, or above it when the element is within 44 px of the bottom limit (the top of the bottom
// tab bar when it is showing at the window's foot, else the window's bottom). It hides on leaving,
// blur, scroll, any key and any press; after a press it waits until the pointer leaves the element.

const hoverDelay = 380;
const gap = 8;
const roomBelow = 44;
const withTip = '[title], [data-tip]';

function tipTarget(node: EventTarget | null): HTMLElement | null {
  return node instanceof Element ? (node.closest(withTip) as HTMLElement | null) : null;
}

function bottomLimit(): number {
  const tabs = document.querySelector('.tabbar');
  if (tabs instanceof HTMLElement && getComputedStyle(tabs).display !== 'none') {
    const rect = tabs.getBoundingClientRect();
    if (rect.height > 0 && rect.bottom >= window.innerHeight - 1) return rect.top;
  }
  return window.innerHeight;
}

export function installTooltips(): () => void {
  const tip = document.createElement('div');
  tip.className = 'tip';
  tip.setAttribute('role', 'tooltip');
  tip.hidden = true;
  document.body.appendChild(tip);

  let target: HTMLElement | null = null;
  let movedTitle = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let pressed: HTMLElement | null = null;

  const hide = () => {
    clearTimeout(timer);
    if (target && movedTitle) {
      target.setAttribute('title', target.dataset.tip ?? '');
      delete target.dataset.tip;
    }
    target = null;
    movedTitle = false;
    tip.hidden = true;
  };

  const show = (element: HTMLElement) => {
    hide();
    const title = element.getAttribute('title');
    const text = title ?? element.dataset.tip ?? '';
    if (!text.trim() || !element.isConnected) return;
    if (title !== null) {
      element.dataset.tip = title;
      element.removeAttribute('title');
      movedTitle = true;
    }
    target = element;
    tip.textContent = text;
    tip.hidden = false;
    const rect = element.getBoundingClientRect();
    const above = rect.bottom + roomBelow >= bottomLimit();
    tip.classList.toggle('tip-above', above);
    const left = rect.left + rect.width / 2 - tip.offsetWidth / 2;
    tip.style.left = `${Math.max(gap, Math.min(left, window.innerWidth - tip.offsetWidth - gap))}px`;
    tip.style.top = `${above ? rect.top - gap - tip.offsetHeight : rect.bottom + gap}px`;
  };

  const onPointerOver = (event: PointerEvent) => {
    const element = tipTarget(event.target);
    if (!element || element === target || element === pressed) return;
    hide();
    timer = setTimeout(() => show(element), hoverDelay);
  };
  const onPointerOut = (event: PointerEvent) => {
    const element = tipTarget(event.target);
    if (!element || (event.relatedTarget instanceof Node && element.contains(event.relatedTarget))) return;
    if (element === pressed) pressed = null;
    if (element === target || !target) hide();
  };
  const onFocusIn = (event: FocusEvent) => {
    const element = tipTarget(event.target);
    if (element && element.matches(':focus-visible')) show(element);
  };
  const onPointerDown = (event: PointerEvent) => {
    pressed = tipTarget(event.target);
    hide();
  };

  const listeners: [string, EventListener][] = [
    ['pointerover', onPointerOver as EventListener],
    ['pointerout', onPointerOut as EventListener],
    ['focusin', onFocusIn as EventListener],
    ['focusout', hide],
    ['scroll', hide],
    ['keydown', hide],
    ['pointerdown', onPointerDown as EventListener],
  ];
  for (const [type, listener] of listeners) window.addEventListener(type, listener, true);
  return () => {
    for (const [type, listener] of listeners) window.removeEventListener(type, listener, true);
    hide();
    tip.remove();
  };
}
