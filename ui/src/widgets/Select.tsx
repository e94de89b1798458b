// The drop-down every form uses in place of the native select: a combobox trigger and a list laid
// over the page, kept inside the enclosing modal (or the main area), with the keyboard of a
// native list and type-ahead on the first letter or digit.

import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { Choice } from '../viewmodels';

export interface SelectChange {
  target: { value: string; name: string };
}

interface Props {
  value: string;
  /** A disabled entry is shown but cannot be chosen (a prompt such as "Choose…"). Entries with a
   * `group` are listed under its heading, each heading once where its run of entries begins. */
  options: (Choice & { disabled?: boolean; group?: string })[];
  onChange: (event: SelectChange) => void;
  name?: string;
  id?: string;
  disabled?: boolean;
  label?: string;
  'aria-describedby'?: string;
}

const clean = (label: string) => label.replace(/\s+/g, ' ').trim() || '\u00a0';

// Pop-ups open in order; a press inside a later one must not close an earlier one.
const openStack: HTMLElement[] = [];
let swallowBackdropUntil = 0;

/** True (once) when the click on a modal backdrop only closed a list and must not close the modal. */
export function backdropClickSwallowed(): boolean {
  const swallowed = Date.now() < swallowBackdropUntil;
  swallowBackdropUntil = 0;
  return swallowed;
}

interface Placement {
  left: number;
  top: number;
  minWidth: number;
  maxHeight: number;
}

function place(trigger: HTMLElement, list: HTMLElement): Placement {
  const box = trigger.getBoundingClientRect();
  const bounds = (trigger.closest('.modal') ?? trigger.closest('main') ?? document.body).getBoundingClientRect();
  const margin = 8;
  const width = Math.max(box.width, list.scrollWidth);
  let left = box.left + box.width / 2 - width / 2;
  left = Math.min(Math.max(left, bounds.left + margin), Math.max(bounds.left + margin, bounds.right - margin - width));
  const below = window.innerHeight - box.bottom - margin - 4;
  const above = box.top - margin - 4;
  const tall = list.scrollHeight;
  const up = tall > below && above > below;
  const maxHeight = Math.max(120, up ? above : below);
  const top = up ? box.top - 4 - Math.min(tall, maxHeight) : box.bottom + 4;
  return { left, top, minWidth: box.width, maxHeight };
}

export function Select({ value, options, onChange, name = '', id, disabled, label, 'aria-describedby': describedBy }: Props) {
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const [placement, setPlacement] = useState<Placement | null>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const selected = options.findIndex((o) => o.value === value);
  const enabled = (i: number) => i >= 0 && i < options.length && !options[i].disabled;
  const firstEnabled = (from: number, step: 1 | -1) => {
    for (let i = from; i >= 0 && i < options.length; i += step) if (enabled(i)) return i;
    return -1;
  };
  const listId = `${id ?? name ?? 'select'}-list`;

  const close = (refocus: boolean) => {
    setOpen(false);
    if (refocus) trigger.current?.focus();
  };
  const choose = (i: number) => {
    if (!enabled(i)) return;
    close(true);
    if (options[i].value !== value) onChange({ target: { value: options[i].value, name } });
  };
  const openList = () => {
    if (disabled) return;
    setHighlight(enabled(selected) ? selected : firstEnabled(0, 1));
    setOpen(true);
  };

  useLayoutEffect(() => {
    if (open && trigger.current && list.current) setPlacement(place(trigger.current, list.current));
    if (!open) setPlacement(null);
  }, [open]);

  useEffect(() => {
    if (!open || !list.current) return;
    const me = list.current;
    openStack.push(me);
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node;
      if (me.contains(target) || trigger.current?.contains(target)) return;
      const later = openStack.slice(openStack.indexOf(me) + 1);
      if (later.some((el) => el.contains(target))) return;
      if (target instanceof HTMLElement && target.classList.contains('modal-overlay')) swallowBackdropUntil = Date.now() + 1000;
      close(false);
    };
    const onScroll = (event: Event) => {
      if (!me.contains(event.target as Node)) close(false);
    };
    const onResize = () => close(false);
    document.addEventListener('pointerdown', onPress, true);
    window.addEventListener('scroll', onScroll, true);
    window.addEventListener('resize', onResize);
    return () => {
      openStack.splice(openStack.indexOf(me), 1);
      document.removeEventListener('pointerdown', onPress, true);
      window.removeEventListener('scroll', onScroll, true);
      window.removeEventListener('resize', onResize);
    };
  }, [open]);

  useEffect(() => {
    if (open) list.current?.querySelectorAll('li')[highlight]?.scrollIntoView({ block: 'nearest' });
  }, [open, highlight]);

  const onKey = (event: KeyboardEvent) => {
    if (!open) {
      // Ctrl+Enter and the like belong to the form around the list (its save), never to the list.
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      if (['ArrowDown', 'ArrowUp', 'Enter', ' '].includes(event.key)) {
        event.preventDefault();
        openList();
      }
      return;
    }
    const last = options.length - 1;
    switch (event.key) {
      case 'ArrowDown':
        setHighlight((h) => (firstEnabled(h + 1, 1) >= 0 ? firstEnabled(h + 1, 1) : h));
        break;
      case 'ArrowUp':
        setHighlight((h) => (firstEnabled(h - 1, -1) >= 0 ? firstEnabled(h - 1, -1) : h));
        break;
      case 'Home':
        setHighlight(firstEnabled(0, 1));
        break;
      case 'End':
        setHighlight(firstEnabled(last, -1));
        break;
      case 'Enter':
      case ' ':
        choose(highlight);
        break;
      case 'Tab':
        close(false);
        return;
      case 'Escape':
        event.stopPropagation();
        close(true);
        break;
      default: {
        if (event.key.length !== 1 || event.ctrlKey || event.metaKey || event.altKey) return;
        const key = event.key.toLowerCase();
        for (let step = 1; step <= options.length; step++) {
          const i = (highlight + step) % options.length;
          if (enabled(i) && clean(options[i].label).replace(/^[^\p{L}\p{N}]+/u, '').toLowerCase().startsWith(key)) {
            setHighlight(i);
            break;
          }
        }
      }
    }
    event.preventDefault();
  };

  return (
    <>
      <button
        ref={trigger}
        type="button"
        id={id}
        class="select-trigger"
        role="combobox"
        aria-expanded={open}
        aria-controls={listId}
        aria-haspopup="listbox"
        aria-label={label}
        aria-describedby={describedBy}
        data-value={value}
        disabled={disabled}
        onClick={() => (open ? close(true) : openList())}
        onKeyDown={onKey}
      >
        <span>{clean(selected >= 0 ? options[selected].label : '')}</span>
        <span class="chevron" aria-hidden="true">
          ▾
        </span>
      </button>
      {open && (
        <ul
          ref={list}
          id={listId}
          class="select-list"
          role="listbox"
          style={
            placement
              ? { left: `${placement.left}px`, top: `${placement.top}px`, minWidth: `${placement.minWidth}px`, maxHeight: `${placement.maxHeight}px` }
              : { visibility: 'hidden' }
          }
        >
          {options.map((o, i) => [
            o.group && o.group !== options[i - 1]?.group && (
              <li key={`group-${o.group}`} role="presentation" class="select-group">
                {o.group}
              </li>
            ),
            <li
              key={`${o.value}-${i}`}
              role="option"
              aria-selected={i === selected}
              aria-disabled={options[i].disabled || undefined}
              class={i === highlight ? 'highlight' : ''}
              onPointerEnter={() => enabled(i) && setHighlight(i)}
              onPointerDown={(e) => e.preventDefault()}
              onClick={() => choose(i)}
            >
              <span class="tick" aria-hidden="true">
                {i === selected ? '✓' : ''}
              </span>
              {clean(o.label)}
            </li>,
          ])}
        </ul>
      )}
    </>
  );
}
