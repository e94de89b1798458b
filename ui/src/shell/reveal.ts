// Reveal on scroll: in the main area, cards and rows that start below the visible window fade in
// as they scroll into view. New ones are picked up on scroll (at most once per frame or 120 ms)
// and when the area's content changes. When the observer stays silent for 1600 ms after being
// given elements, everything pending is shown at once, so nothing can stay invisible. Undoing
// removes every class it added.

const revealed = '.card, .metric, .account-card, .profile-card, .compact-row';
const silenceLimit = 1600;
const scanInterval = 120;
const inView = 0.92; // the observer's bottom margin of 8%

export function installReveal(area: HTMLElement): () => void {
  const seen = new Set<Element>();
  const pending = new Set<Element>();
  let reported = false;
  let silent = false; // the observer never answered: show everything from now on
  let watchdog: ReturnType<typeof setTimeout> | undefined;

  const show = (element: Element) => {
    element.classList.add('reveal-in');
    pending.delete(element);
    observer.unobserve(element);
  };

  const observer = new IntersectionObserver(
    (entries) => {
      reported = true;
      for (const entry of entries) if (entry.isIntersecting) show(entry.target);
    },
    { rootMargin: '0px 0px -8% 0px' },
  );

  const scan = () => {
    // One long scroll can carry an element past the window without it ever intersecting.
    for (const element of pending) if (element.getBoundingClientRect().top < window.innerHeight * inView) show(element);
    for (const element of area.querySelectorAll(revealed)) {
      if (seen.has(element)) continue;
      seen.add(element);
      if (silent || element.getBoundingClientRect().top <= window.innerHeight) continue;
      element.classList.add('reveal');
      pending.add(element);
      observer.observe(element);
      expectReport();
    }
  };

  // The observer answers every new element at once; when it stays silent, show what waits.
  const expectReport = () => {
    if (watchdog !== undefined) return;
    reported = false;
    watchdog = setTimeout(() => {
      watchdog = undefined;
      if (reported) return;
      silent = true;
      for (const element of pending) show(element);
    }, silenceLimit);
  };

  let scheduled = false;
  let lastScan = 0;
  const scanSoon = () => {
    if (scheduled) return;
    scheduled = true;
    const run = () => {
      scheduled = false;
      lastScan = performance.now();
      scan();
    };
    const since = performance.now() - lastScan;
    if (since >= scanInterval) requestAnimationFrame(run);
    else setTimeout(() => requestAnimationFrame(run), scanInterval - since);
  };

  const mutations = new MutationObserver(scanSoon);
  mutations.observe(area, { childList: true, subtree: true });
  window.addEventListener('scroll', scanSoon, { passive: true });
  scan();

  return () => {
    clearTimeout(watchdog);
    observer.disconnect();
    mutations.disconnect();
    window.removeEventListener('scroll', scanSoon);
    for (const element of seen) element.classList.remove('reveal', 'reveal-in');
  };
}
