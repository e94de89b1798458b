// The toast: one box, created on first use and reused. A new text replaces the one showing and
// restarts the 3200 ms before it hides. Its look is in the stylesheet (#oxbel-toast).

const showFor = 3200;
let box: HTMLDivElement | null = null;
let hideTimer: ReturnType<typeof setTimeout> | undefined;

function toastBox(): HTMLDivElement {
  if (!box) {
    box = document.createElement('div');
    box.id = 'oxbel-toast';
    box.setAttribute('role', 'status');
    box.setAttribute('aria-live', 'polite');
    document.body.appendChild(box);
  }
  return box;
}

export function toast(text: string): void {
  const shown = toastBox();
  shown.textContent = text;
  shown.classList.remove('show');
  void shown.offsetWidth; // restarts the fade-in
  shown.classList.add('show');
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => shown.classList.remove('show'), showFor);
}
