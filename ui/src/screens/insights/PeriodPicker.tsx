// The window picker: a quick button with the window's label that opens a short list, and the Year
// and Month selects. Every key comes from the core (`insights_period`); the page only reports
// which entry was chosen.

import { useEffect, useRef, useState } from 'preact/hooks';
import type { InsightsView } from '../../viewmodels';
import { Select } from '../../widgets/Select';

type Period = InsightsView['period'];
export type Choose = (choice: 'key' | 'year' | 'month', value: string) => void;

export function PeriodSelects({ period, choose }: { period: Period; choose: Choose }) {
  const years = [
    ...period.calendarYears.map((o) => ({ ...o, group: 'Calendar year' })),
    ...period.financialYears.map((o) => ({ ...o, group: 'Financial year' })),
  ];
  return (
    <span class="period-selects">
      <Select label="Year" value={period.year} options={years} onChange={(e) => choose('year', e.target.value)} />
      <Select label="Month" value={period.month} options={period.months} onChange={(e) => choose('month', e.target.value)} />
    </span>
  );
}

export function PeriodPicker({ period, choose }: { period: Period; choose: Choose }) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const away = (e: PointerEvent) => {
      const target = e.target as HTMLElement;
      if (box.current?.contains(target) || target.closest('.select-list')) return;
      setOpen(false);
    };
    const escape = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    document.addEventListener('pointerdown', away);
    document.addEventListener('keydown', escape);
    return () => {
      document.removeEventListener('pointerdown', away);
      document.removeEventListener('keydown', escape);
    };
  }, [open]);
  return (
    <div class="period-picker" ref={box}>
      <button
        type="button"
        class="button small period-quick"
        title={period.title}
        aria-haspopup="listbox"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        {period.label} <span aria-hidden="true">▾</span>
      </button>
      {open && (
        <div class="period-menu">
          <ul role="listbox" aria-label={period.title}>
            {period.quick.map((q) => (
              <li
                key={q.key}
                role="option"
                tabIndex={0}
                aria-selected={q.key === period.key}
                onClick={() => {
                  setOpen(false);
                  choose('key', q.key);
                }}
                onKeyDown={(e) => {
                  if (e.key === 'Enter' || e.key === ' ') {
                    e.preventDefault();
                    setOpen(false);
                    choose('key', q.key);
                  }
                }}
              >
                {q.label}
              </li>
            ))}
          </ul>
          <PeriodSelects period={period} choose={choose} />
        </div>
      )}
    </div>
  );
}
