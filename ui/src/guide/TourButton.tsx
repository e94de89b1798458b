// A screen's own "Tour" button: shown only when the core has steps for the section; it fires the
// start event the shell listens for.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { startTour } from './startTour';

const hasSteps = new Map<string, boolean>();

export function TourButton({ section }: { section: string }) {
  const [shown, setShown] = useState(hasSteps.get(section) ?? false);
  useEffect(() => {
    if (hasSteps.has(section)) return;
    invoke('tour_view', { section }).then(
      (view) => {
        hasSteps.set(section, view.steps.length > 0);
        setShown(view.steps.length > 0);
      },
      () => undefined,
    );
  }, [section]);
  if (!shown) return null;
  return (
    <button
      type="button"
      class="button small tour-button"
      title="Tour this screen"
      aria-label="Tour this screen"
      data-tour={`tour-${section}`}
      onClick={() => startTour(section)}
    >
      <span aria-hidden="true">?</span> Tour
    </button>
  );
}
