// Reveal on scroll: in the main area, cards and rows that start below the visible window fade in
// as they scroll into view. New ones are picked up on scroll (at most once per frame or 120 ms)
// and when the area's content changes. When the observer stays silent for 1600 ms everything
// pending is shown at once, so nothing can stay invisible. Undoing removes every class it added.

const revealed = '.card, .metric, .account-card, .profile-card, .compact-row';
const silenceLimit = 1600;
const scanInterval = 120;

export function installReveal(area: HTMLElement): () => void {
  const seen = new Set<Element>();
  let reported = false;
  let silent = false; // the observer never answered: show everything from now on

  const observer = new IntersectionObserver(
    (entries) => {
      reported = true;
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        entry.target.classList.add('reveal-in');
        observer.unobserve(entry.target);
      }
    },
    { rootMargin: '0px 0px -8% 0px' },
  );

  const scan = () => {
    for (const element of area.querySelectorAll(revealed)) {
      if (seen.has(element)) continue;
      seen.add(element);
      if (silent || element.getBoundingClientRect().top <= window.innerHeight) continue;
      element.classList.add('reveal');
      observer.observe(element);
    }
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

  const silence = setTimeout(() => {
    if (reported) return;
    silent = true;
    for (const element of seen) element.classList.add('reveal-in');
  }, silenceLimit);

  const mutations = new MutationObserver(scanSoon);
  mutations.observe(area, { childList: true, subtree: true });
  window.addEventListener('scroll', scanSoon, { passive: true });
  scan();

  return () => {
    clearTimeout(silence);
    observer.disconnect();
    mutations.disconnect();
    window.removeEventListener('scroll', scanSoon);
    for (const element of seen) element.classList.remove('reveal', 'reveal-in');
  };
}
