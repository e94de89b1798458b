// The emoji picker: a button showing the chosen emoji (or "+") that opens a panel above
// everything, 8 px below the button and never past the window's right edge. The panel is a modal
// layer of its own, so Escape and Tab stay with it and closing gives the focus back to the button;
// a click anywhere outside it closes it and goes no further.

import { createPortal } from 'preact/compat';
import { useRef, useState } from 'preact/hooks';
import { useModal } from '../../widgets/modal';
import { emojiGroups, everyEmoji } from './emojiGroups';

const panelWidth = 296;

interface Props {
  value: string;
  onChange: (emoji: string) => void;
  id?: string;
}

export function EmojiPicker({ value, onChange, id }: Props) {
  const button = useRef<HTMLButtonElement>(null);
  const [at, setAt] = useState<{ top: number; left: number } | null>(null);
  const open = () => {
    const box = button.current!.getBoundingClientRect();
    setAt({ top: box.bottom + 8, left: Math.max(0, Math.min(box.left, window.innerWidth - panelWidth - 8)) });
  };
  return (
    <>
      <button ref={button} id={id} type="button" class="button emoji-button" aria-label="Choose emoji" title="Choose emoji" onClick={open}>
        {value || '+'}
      </button>
      {at &&
        createPortal(
          <EmojiPanel
            at={at}
            onClose={() => setAt(null)}
            onChoose={(emoji) => {
              onChange(emoji);
              setAt(null);
            }}
          />,
          document.body,
        )}
    </>
  );
}

function EmojiPanel({ at, onClose, onChoose }: { at: { top: number; left: number }; onClose: () => void; onChoose: (emoji: string) => void }) {
  const panel = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);
  const headings = useRef<Record<string, HTMLElement | null>>({});
  const [query, setQuery] = useState('');
  useModal(
    panel,
    (event) => {
      if (event.key !== 'Escape') return false;
      onClose();
      return true;
    },
    search,
  );
  const choices = (emojis: string[]) => (
    <div class="emoji-grid">
      {emojis.map((emoji) => (
        <button key={emoji} type="button" class="emoji-choice" onClick={() => onChoose(emoji)}>
          {emoji}
        </button>
      ))}
    </div>
  );
  return (
    <>
      <div class="emoji-catcher" onClick={onClose} />
      <div ref={panel} class="emoji-panel" role="dialog" aria-label="Choose emoji" tabIndex={-1} style={{ top: `${at.top}px`, left: `${at.left}px` }}>
        <input
          ref={search}
          type="search"
          class="emoji-search"
          placeholder="Search…"
          aria-label="Search emoji"
          value={query}
          onInput={(e) => setQuery((e.target as HTMLInputElement).value)}
        />
        {query ? (
          <div class="emoji-scroll">{choices(everyEmoji)}</div>
        ) : (
          <>
            <div class="emoji-tabs">
              {emojiGroups.map((g) => (
                <button
                  key={g.id}
                  type="button"
                  class="emoji-tab"
                  aria-label={g.title}
                  title={g.title}
                  onClick={() => headings.current[g.id]?.scrollIntoView({ behavior: 'smooth', block: 'start' })}
                >
                  {g.tab}
                </button>
              ))}
            </div>
            <div class="emoji-scroll">
              {emojiGroups.map((g) => (
                <section key={g.id} aria-label={g.title}>
                  <h3 ref={(el) => {
                      headings.current[g.id] = el;
                    }} class="emoji-group-title">
                    {g.title}
                  </h3>
                  {choices(g.emojis)}
                </section>
              ))}
            </div>
          </>
        )}
      </div>
    </>
  );
}
