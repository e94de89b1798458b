// A sentence from the core in pieces, its figures in bold.

import type { TextRun } from '../../viewmodels';

export function Runs({ runs }: { runs: TextRun[] }) {
  return <>{runs.map((r, i) => (r.bold ? <b key={i}>{r.text}</b> : <span key={i}>{r.text}</span>))}</>;
}
