// The "Unassigned" profile pill: a menu of the profiles that files the row at once. It opens below
// the pill when it fits above the bottom tab bar (with 10 px to spare), else above, and closes on
// Escape, a press outside, a resize, or a scroll that moves the pill.

import { useEffect, useRef, useState } from 'preact/hooks';

interface Props {
  profiles: { name: string; color: string }[];
  onChoose: (profile: string) => void;
}

const entryHeight = 34;

export function ProfileMenu({ profiles, onChoose }: Props) {
  const [at, setAt] = useState<{ left: number; top: number } | null>(null);
  const pill = useRef<HTMLButtonElement>(null);
  const menu = useRef<HTMLUListElement>(null);

  const open = () => {
    const box = pill.current!.getBoundingClientRect();
    const height = profiles.length * entryHeight + 8;
    const tabbar = document.querySelector('.tabbar')?.getBoundingClientRect();
    const floor = tabbar && tabbar.height > 0 ? tabbar.top : window.innerHeight;
    const below = box.bottom + height + 10 <= floor;
    setAt({ left: box.left, top: below ? box.bottom + 4 : box.top - 4 - height });
  };

  useEffect(() => {
    if (!at) return;
    const startTop = pill.current!.getBoundingClientRect().top;
    const close = () => setAt(null);
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.stopPropagation();
        close();
        pill.current?.focus();
      }
    };
    const onPress = (e: PointerEvent) => {
      if (!menu.current?.contains(e.target as Node) && !pill.current?.contains(e.target as Node)) close();
    };
    const onScroll = () => {
      if (Math.abs((pill.current?.getBoundingClientRect().top ?? startTop) - startTop) > 2) close();
    };
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', onPress, true);
    window.addEventListener('resize', close);
    window.addEventListener('scroll', onScroll, true);
    menu.current?.querySelector('button')?.focus();
    return () => {
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', onPress, true);
      window.removeEventListener('resize', close);
      window.removeEventListener('scroll', onScroll, true);
    };
  }, [at !== null]);

  return (
    <>
      <button ref={pill} type="button" class="pill profile-unassigned" aria-haspopup="menu" aria-expanded={at !== null} onClick={() => (at ? setAt(null) : open())}>
        Unassigned
      </button>
      {at && (
        <ul ref={menu} class="profile-menu" role="menu" style={{ left: `${at.left}px`, top: `${at.top}px` }}>
          {profiles.map((p) => (
            <li key={p.name} role="none">
              <button
                type="button"
                role="menuitem"
                onClick={() => {
                  setAt(null);
                  onChoose(p.name);
                }}
              >
                <span class="dot" style={{ background: p.color }} aria-hidden="true" />
                {p.name}
              </button>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
