// The year in review: a full-screen run of slides telling one year. The core writes every slide
// and text (`year_review`); this steps through them with the buttons, the arrow keys and clicks
// on the stage, and hands the year's span back for its download.

import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { useModal } from '../widgets/modal';
import type { AccountSplit, YearPicker, YearReviewView, YearSlide } from '../viewmodels';
import './yearReview.css';

export interface YearReviewProps {
  onClose: () => void;
  /** "Download summary": the year's span, YYYY-MM-DD. */
  onDownload: (from: string, to: string) => void;
}

type Choice = { kind?: 'fy' | 'year'; option?: string };

/** Arrows step the slides unless the focus is where arrows belong to a control. */
function arrowsBelongToFocus(): boolean {
  const focused = document.activeElement;
  if (!(focused instanceof HTMLElement)) return false;
  return focused.matches('input, select, textarea, [role="listbox"]') || focused.closest('[role="listbox"]') !== null;
}

function SplitBar({ split }: { split: AccountSplit[] }) {
  return (
    <div class="yr-split" aria-hidden="true">
      {split.map((a) => (
        <span key={a.name} style={{ width: `${a.width}%`, background: a.color }} />
      ))}
    </div>
  );
}

function Picker({ picker, onChoose }: { picker: YearPicker; onChoose: (choice: Choice) => void }) {
  return (
    <div class="yr-picker">
      <div class="switch" role="group" aria-label={picker.kindLabel}>
        {picker.kinds.map((k) => (
          <button key={k.id} type="button" class="button small" aria-pressed={k.pressed} onClick={() => onChoose({ kind: k.id })}>
            {k.label}
          </button>
        ))}
      </div>
      <select
        class="input"
        aria-label={picker.yearLabel}
        value={picker.chosen ?? ''}
        onChange={(e) => onChoose({ option: e.currentTarget.value })}
      >
        {picker.years.map((y) => (
          <option key={y.id} value={y.id}>
            {y.label}
          </option>
        ))}
      </select>
    </div>
  );
}

interface SlideProps {
  slide: YearSlide;
  onChoose: (choice: Choice) => void;
  onDownload: (from: string, to: string) => void;
  onRestart: () => void;
}

function Kicker({ children }: { children: ComponentChildren }) {
  return <p class="yr-kicker">{children}</p>;
}

function SlideBody({ slide, onChoose, onDownload, onRestart }: SlideProps) {
  switch (slide.id) {
    case 'first':
      return (
        <>
          <Kicker>{slide.kicker}</Kicker>
          <h3 class="yr-title">{slide.title}</h3>
          <p class="yr-line">{slide.line}</p>
          {slide.picker && <Picker picker={slide.picker} onChoose={onChoose} />}
        </>
      );
    case 'flow':
      return (
        <>
          {slide.parts.map((part) => (
            <div key={part.kicker} class="yr-part">
              <Kicker>{part.kicker}</Kicker>
              <p class="yr-figure">{part.amount}</p>
              {part.note && <p class="yr-note">{part.note}</p>}
            </div>
          ))}
          <p class="yr-line">{slide.line}</p>
        </>
      );
    case 'topcat':
      return (
        <>
          <Kicker>{slide.kicker}</Kicker>
          <h3 class="yr-title">
            {slide.emoji && <span aria-hidden="true">{slide.emoji} </span>}
            {slide.category}
          </h3>
          <p class="yr-line">{slide.line}</p>
          <SplitBar split={slide.split} />
          <ul class="yr-accounts">
            {slide.split.map((a) => (
              <li key={a.name}>
                <span class="yr-dot" style={{ background: a.color }} aria-hidden="true" />
                <span>{a.name}</span>
                <span class="yr-amount">{a.amount}</span>
              </li>
            ))}
          </ul>
        </>
      );
    case 'categories':
      return (
        <>
          <Kicker>{slide.kicker}</Kicker>
          <ol class="yr-ranked">
            {slide.items.map((c) => (
              <li key={c.name}>
                <div class="yr-row">
                  <span class="yr-rank">{c.rank}</span>
                  <span class="yr-name">
                    {c.emoji && <span aria-hidden="true">{c.emoji} </span>}
                    {c.name}
                  </span>
                  <span class="yr-amount">{c.amount}</span>
                </div>
                <SplitBar split={c.split} />
                <p class="yr-note">{c.line}</p>
              </li>
            ))}
          </ol>
        </>
      );
    case 'merchants':
      return (
        <>
          <Kicker>{slide.kicker}</Kicker>
          <h3 class="yr-title">{slide.title}</h3>
          <p class="yr-line">{slide.line}</p>
          <ol class="yr-ranked">
            {slide.others.map((m) => (
              <li key={m.rank} class="yr-row">
                <span class="yr-rank">{m.rank}</span>
                <span class="yr-name">{m.label}</span>
                <span class="yr-amount">{m.amount}</span>
              </li>
            ))}
          </ol>
        </>
      );
    case 'moments':
      return (
        <>
          <Kicker>{slide.kicker}</Kicker>
          <p class="yr-figure">{slide.amount}</p>
          <p class="yr-line">{slide.line}</p>
          {slide.day && (
            <div class="yr-part">
              <Kicker>{slide.day.kicker}</Kicker>
              <p class="yr-figure">{slide.day.date}</p>
              <p class="yr-line">{slide.day.line}</p>
            </div>
          )}
        </>
      );
    case 'months':
      return (
        <>
          <Kicker>{slide.kicker}</Kicker>
          <h3 class="yr-title">{slide.title}</h3>
          <p class="yr-line">{slide.line}</p>
          <div class="yr-months">
            {slide.bars.map((b) => (
              <div key={b.label} class="yr-month" title={b.title}>
                <div class="yr-bar-room">
                  <span class={b.busiest ? 'yr-bar busiest' : 'yr-bar'} style={{ height: `${b.height}%` }} />
                </div>
                <span class="yr-month-name">{b.short}</span>
              </div>
            ))}
          </div>
        </>
      );
    case 'last':
      return (
        <>
          <Kicker>{slide.kicker}</Kicker>
          <h3 class="yr-title">{slide.title}</h3>
          <p class="yr-line">{slide.line}</p>
          <div class="yr-actions">
            <button type="button" class="button primary" onClick={() => onDownload(slide.from, slide.to)}>
              {slide.download}
            </button>
            <button type="button" class="button" onClick={onRestart}>
              {slide.again}
            </button>
          </div>
        </>
      );
  }
}

export default function YearReview({ onClose, onDownload }: YearReviewProps) {
  const [choice, setChoice] = useState<Choice>({});
  const [view, setView] = useState<YearReviewView | null>(null);
  const [error, setError] = useState('');
  const [index, setIndex] = useState(0);
  const box = useRef<HTMLDivElement>(null);
  const count = view?.slides.length ?? 0;
  const step = (by: number) => setIndex((i) => Math.min(Math.max(i + by, 0), Math.max(count - 1, 0)));

  useEffect(() => {
    let current = true;
    invoke('year_review', choice).then(
      (shown) => {
        if (!current) return;
        setView(shown);
        setIndex(0);
      },
      (failure: unknown) => current && setError(String(failure)),
    );
    return () => {
      current = false;
    };
  }, [choice.kind, choice.option]);

  useModal(box, (event) => {
    if (event.key === 'Escape') {
      onClose();
      return true;
    }
    if ((event.key !== 'ArrowRight' && event.key !== 'ArrowLeft') || arrowsBelongToFocus()) return false;
    step(event.key === 'ArrowRight' ? 1 : -1);
    return true;
  });

  const onStage = (event: MouseEvent) => {
    if ((event.target as Element).closest('button, select, input, a, label, [role="group"]')) return;
    const stage = event.currentTarget as HTMLElement;
    const { left, width } = stage.getBoundingClientRect();
    step(event.clientX - left < width / 3 ? -1 : 1);
  };

  const slide = view?.slides[Math.min(index, count - 1)];
  const choose = (next: Choice) => setChoice((c) => (next.kind ? { kind: next.kind } : { kind: view?.kind ?? c.kind, option: next.option }));

  return (
    <div class="modal-overlay open yr-overlay" onClick={(event) => event.target === event.currentTarget && onClose()}>
      <div ref={box} class="yr-box" role="dialog" aria-modal="true" aria-label={view?.title ?? 'Wrapped'} tabIndex={-1}>
        <button type="button" class="icon-button yr-close" aria-label={view?.closeLabel ?? 'Close Wrapped'} onClick={onClose}>
          ×
        </button>
        {view && slide ? (
          <>
            <div class="yr-progress" aria-hidden="true">
              {view.slides.map((s, i) => (
                <span key={s.id} class={i <= index ? 'filled' : ''} />
              ))}
            </div>
            {slide.counter && <p class="yr-counter">{slide.counter}</p>}
            <section class={`yr-stage yr-stage-${index % 8}`} data-slide={slide.id} onClick={onStage}>
              <SlideBody
                slide={slide}
                onChoose={choose}
                onDownload={onDownload}
                onRestart={() => setIndex(0)}
              />
            </section>
            <div class="yr-steps">
              <button type="button" class="button" disabled={index === 0} onClick={() => step(-1)}>
                {view.previous}
              </button>
              <button type="button" class="button" disabled={index >= count - 1} onClick={() => step(1)}>
                {view.next}
              </button>
            </div>
          </>
        ) : (
          <p class="muted">{error || 'Loading…'}</p>
        )}
      </div>
    </div>
  );
}
