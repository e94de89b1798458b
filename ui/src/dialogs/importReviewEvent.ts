// The window event that opens the import review for the bank rows of one "import-review" notice.
// The Inbox sends it when such a notice is opened, and so does a manual bank sync.

export const importReviewEvent = 'oxbel:import-review';

export interface ImportReviewDetail {
  key: string;
}

export function openImportReview(key: string) {
  window.dispatchEvent(new CustomEvent<ImportReviewDetail>(importReviewEvent, { detail: { key } }));
}
