// Any part of the page starts the guided tour with the window event "oxbel-start-tour": the main
// tour without a section, else that section's own steps. The shell runs it.

export const startTourEvent = 'oxbel-start-tour';

export interface StartTourDetail {
  section: string | null;
}

export function startTour(section: string | null = null) {
  window.dispatchEvent(new CustomEvent<StartTourDetail>(startTourEvent, { detail: { section } }));
}
