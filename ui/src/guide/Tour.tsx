// The guided tour's overlay: it moves between screens, lights one element at a time with a card
// beside it, waits for the user where a step asks them to act, and plays the swap gesture. The
// steps, the example rows and where the card goes are the core's (tour_view, tour_start,
// tour_end, tour_place); the page measures the elements and follows them.

import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import type { Box } from '../commands';
import { announceLedgerChange } from '../shell/ledgerChanges';
import type { TourStep, TourView } from '../viewmodels';
import { playSwap, swapPair } from './swap';
import './guide.css';

const fallbackSelector = '#main .screen-head';
const actDelay = 260;
const fillDelay = 700;
const untilEvery = 200;
const goneEvery = 150;

/** The elements that name themselves `word` for the tour. */
function matches(word: string): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>('[data-tour]')].filter((e) => e.dataset.tour!.split(/\s+/).includes(word));
}

function visible(e: Element): boolean {
  const r = e.getBoundingClientRect();
  return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden' && !e.closest('[aria-hidden="true"]');
}

/** The element a step lights: the first visible match, else (with a fallback) the first visible page
 * header, else the first match. */
export function findTarget(step: TourStep): HTMLElement | null {
  if (!step.target) return null;
  const all = matches(step.target);
  const shown = all.find(visible);
  if (shown) return shown;
  if (step.fallback) {
    const header = [...document.querySelectorAll<HTMLElement>(fallbackSelector)].find(visible);
    if (header) return header;
  }
  return all[0] ?? null;
}

function boxOf(e: Element): Box {
  const r = e.getBoundingClientRect();
  return { left: Math.round(r.left), top: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) };
}

const sameBox = (a: Box | null, b: Box | null) =>
  !!a && !!b && a.left === b.left && a.top === b.top && a.width === b.width && a.height === b.height;

const grown = (b: Box, by: number): Box => ({ left: b.left - by, top: b.top - by, width: b.width + 2 * by, height: b.height + 2 * by });

interface Props {
  section: string | null;
  navigate: (section: string) => void;
  onEnd: () => void;
}

export default function Tour({ section, navigate, onEnd }: Props) {
  const [tour, setTour] = useState<TourView | null>(null);
  const [at, setAt] = useState(0);
  const [hole, setHole] = useState<Box | null>(null);
  const [settled, setSettled] = useState(false);
  const [missing, setMissing] = useState(false);
  const [following, setFollowing] = useState(false);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const card = useRef<HTMLDivElement>(null);
  const ended = useRef(false);
  const seen = useRef(new Set<string>());

  async function end() {
    if (ended.current) return;
    ended.current = true;
    await invoke('tour_end', {}).catch(() => undefined);
    await announceLedgerChange();
    onEnd();
  }

  useEffect(() => {
    invoke('tour_view', section ? { section } : {}).then(async (view) => {
      if (view.steps.length === 0) return onEnd();
      await invoke('tour_start', {});
      await announceLedgerChange();
      setTour(view);
    }, onEnd);
  }, []);

  // Escape ends the tour before anything else on the page sees it.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopImmediatePropagation();
      void end();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, []);

  const steps = tour?.steps ?? [];
  const step: TourStep | undefined = steps[at];
  const layout = tour?.layout;
  const last = at === steps.length - 1;
  const next = () => (last ? void end() : setAt((i) => Math.min(i + 1, steps.length - 1)));
  const back = () => setAt((i) => Math.max(i - 1, 0));

  // Elements named by any "gone" condition are watched for the whole tour, to know they were seen.
  useEffect(() => {
    const words = steps.flatMap((s) => (s.act?.until?.kind === 'gone' ? [s.act.until.target] : []));
    if (words.length === 0) return;
    const timer = setInterval(() => words.forEach((w) => matches(w).length > 0 && seen.current.add(w)), goneEvery);
    return () => clearInterval(timer);
  }, [tour]);

  // Showing a step: move to its section, find and settle its element, then follow it.
  useEffect(() => {
    if (!step || !layout) return;
    if (step.section) navigate(step.section);
    setHole(null);
    setSettled(false);
    setMissing(false);
    setFollowing(false);
    if (!step.target) {
      setSettled(true);
      return;
    }
    const started = performance.now();
    let frame = 0;
    let previous: Box | null = null;
    let same = 0;
    let found = false;
    let done = false;
    let followTimer = 0;
    const settle = () => {
      if (done) return;
      done = true;
      setHole(previous);
      setSettled(true);
      followTimer = window.setTimeout(() => setFollowing(true), layout.followAfterMs);
    };
    const settleTimer = window.setTimeout(() => found && settle(), layout.settleMs);
    const locate = (): { element: Element; box: Box } | null => {
      if (step.swapRows.length > 0) {
        const pair = swapPair(step.swapRows);
        return pair ? { element: pair.items[0], box: pair.box } : null;
      }
      const element = findTarget(step);
      return element ? { element, box: boxOf(element) } : null;
    };
    const measure = () => {
      const located = locate();
      const box = located?.box ?? null;
      if (!located || !box) {
        if (performance.now() - started >= layout.missingAfterMs && !done) {
          done = true;
          setMissing(true);
          setSettled(true);
        }
      } else {
        if (!found) {
          found = true;
          if (box.height <= window.innerHeight) located.element.scrollIntoView({ block: 'center', behavior: 'smooth' });
        }
        same = sameBox(box, previous) ? same + 1 : 1;
        previous = box;
        if (done) setHole(box);
        else if (same >= 3 || performance.now() - started >= layout.settleMs) settle();
      }
      frame = requestAnimationFrame(measure);
    };
    frame = requestAnimationFrame(measure);
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(settleTimer);
      clearTimeout(followTimer);
    };
  }, [step, layout]);

  // The card's place: the core's, from the lit box, the card's size and the window's.
  useLayoutEffect(() => {
    if (!settled || !layout) return;
    const place = () => {
      const width = Math.min(layout.cardWidth, window.innerWidth - 20);
      const height = card.current?.offsetHeight || layout.assumedCardHeight;
      const window_ = { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
      const lit = hole ? grown(hole, layout.holePadding) : null;
      invoke('tour_place', { hole: lit, card: { left: 0, top: 0, width, height }, window: window_ }).then(setPlace, () => undefined);
    };
    place();
    window.addEventListener('resize', place);
    return () => window.removeEventListener('resize', place);
  }, [settled, hole, layout, at, missing]);

  // The swap gesture plays once its step has settled.
  useEffect(() => {
    if (!settled || !step || step.swapRows.length === 0) return;
    return playSwap(step.swapRows);
  }, [settled, step]);

  // Act steps: the user does the thing, then the tour moves on.
  useEffect(() => {
    const act = step?.act;
    if (!settled || !act) return;
    const timers: number[] = [];
    const later = (ms: number) => timers.push(window.setTimeout(next, ms));
    let moved = false;
    const advance = (ms: number) => {
      if (moved) return;
      moved = true;
      later(ms);
    };
    const holds = () => {
      const until = act.until!;
      const present = matches(until.target).length > 0;
      return until.kind === 'appears' ? present : seen.current.has(until.target) && !present;
    };
    const waitUntil = () => {
      if (holds()) return advance(actDelay);
      const poll = window.setInterval(() => {
        if (holds()) {
          clearInterval(poll);
          advance(actDelay);
        }
      }, untilEvery);
      timers.push(poll);
    };
    let onEvent: ((event: Event) => void) | null = null;
    if (act.kind === 'click') {
      if (act.until && holds()) advance(actDelay);
      onEvent = (event) => {
        if (!matches(act.target).some((e) => e.contains(event.target as Node))) return;
        if (act.until) waitUntil();
        else advance(actDelay);
      };
      document.addEventListener('click', onEvent, true);
    } else {
      const filled = () => {
        const element = findTarget({ ...step!, target: act.target });
        const field = element?.matches('input, textarea') ? element : element?.querySelector('input, textarea');
        return !!field && (field as HTMLInputElement).value.trim() !== '';
      };
      if (filled()) advance(fillDelay);
      onEvent = () => filled() && advance(fillDelay);
      document.addEventListener('input', onEvent, true);
    }
    return () => {
      if (onEvent) {
        document.removeEventListener('click', onEvent, true);
        document.removeEventListener('input', onEvent, true);
      }
      timers.forEach((t) => {
        clearTimeout(t);
        clearInterval(t);
      });
    };
  }, [settled, step]);

  if (!tour || !step || !layout) return null;
  const lit = hole ? grown(hole, layout.holePadding) : null;
  const acting = !!step.act;
  const hint = acting ? 'Your turn' : last ? 'Click anywhere to finish' : 'Click anywhere';
  const cardWidth = Math.min(layout.cardWidth, window.innerWidth - 20);
  return (
    <div class="tour" data-step={step.id}>
      {acting && lit ? (
        <Blockers hole={lit} />
      ) : (
        <div class="tour-catcher" onClick={next} />
      )}
      {lit && settled && (
        <div
          class={`tour-hole${following ? ' following' : ''}`}
          style={{ left: `${lit.left}px`, top: `${lit.top}px`, width: `${lit.width}px`, height: `${lit.height}px` }}
        />
      )}
      {!lit && <div class="tour-dim" />}
      {settled && (
        <div
          ref={card}
          class="card tour-card"
          role="dialog"
          aria-label="App tour"
          aria-live="polite"
          style={{ width: `${cardWidth}px`, left: `${place?.left ?? -9999}px`, top: `${place?.top ?? 0}px` }}
          onClick={(event) => {
            if ((event.target as Element).closest('button')) return;
            if (!acting) next();
          }}
        >
          <div class="tour-card-head">
            <span class="muted">
              {at + 1} of {steps.length}
            </span>
            <button type="button" class="icon-button" aria-label="Close the tour" title="Close the tour" onClick={() => void end()}>
              ×
            </button>
          </div>
          <h2>{step.title}</h2>
          <p>{step.body}</p>
          {missing && <p class="muted tour-missing">That part of the screen is not here right now, so carry on.</p>}
          <div class="tour-card-foot">
            <button type="button" class="button small" onClick={() => void end()}>
              Skip the tour
            </button>
            {at > 0 && (
              <button type="button" class="button small" onClick={back}>
                Back
              </button>
            )}
            <span class="muted tour-hint">{hint}</span>
          </div>
        </div>
      )}
    </div>
  );
}

/** Four panels around the hole: only the lit element can be used. */
function Blockers({ hole }: { hole: Box }) {
  const right = hole.left + hole.width;
  const bottom = hole.top + hole.height;
  const panels = [
    { left: 0, top: 0, width: '100vw', height: `${Math.max(hole.top, 0)}px` },
    { left: 0, top: `${bottom}px`, width: '100vw', height: `calc(100vh - ${bottom}px)` },
    { left: 0, top: `${hole.top}px`, width: `${Math.max(hole.left, 0)}px`, height: `${hole.height}px` },
    { left: `${right}px`, top: `${hole.top}px`, width: `calc(100vw - ${right}px)`, height: `${hole.height}px` },
  ];
  return (
    <>
      {panels.map((p, i) => (
        <div key={i} class="tour-blocker" style={p} />
      ))}
    </>
  );
}
