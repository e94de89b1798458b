// Figures that share a row shrink together: one font size, from 22 px down to no less than 13 px,
// at which the longest of them fits its box.

import type { RefObject } from 'preact';
import { useLayoutEffect } from 'preact/hooks';

const LARGEST = 22;
const SMALLEST = 13;

function fit(box: HTMLElement) {
  const figures = [...box.querySelectorAll<HTMLElement>('.fit')];
  let size = LARGEST;
  const overflows = () => figures.some((f) => f.scrollWidth > f.clientWidth);
  box.style.setProperty('--fit-size', `${size}px`);
  while (size > SMALLEST && overflows()) {
    size -= 1;
    box.style.setProperty('--fit-size', `${size}px`);
  }
}

/** Fits the `.fit` elements inside `box` whenever `content` changes or the box is resized. */
export function useFitText(box: RefObject<HTMLElement | null>, content: unknown): void {
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    fit(element);
    const observer = new ResizeObserver(() => fit(element));
    observer.observe(element);
    return () => observer.disconnect();
  }, [content]);
}
