// The editor's transfer link: unlink a paired row, or link an unpaired one to its other side.

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { toast } from '../../shell/toast';
import type { EditorView } from '../../viewmodels';
import { Select } from '../../widgets/Select';

interface Props {
  id: string;
  link: NonNullable<EditorView['link']>;
  onDone: () => void;
}

export function LinkArea({ id, link, onDone }: Props) {
  const [picking, setPicking] = useState(false);
  const act = (work: Promise<{ toast: string }>) =>
    work.then(
      (done) => {
        toast(done.toast);
        onDone();
      },
      (e) => toast(String(e)),
    );

  if (link.paired) {
    return (
      <div class="tx-link">
        <p class="muted">{link.text}</p>
        <button type="button" class="button" onClick={() => act(invoke('transaction_unlink', { id }))}>
          Unlink
        </button>
      </div>
    );
  }
  if (!picking) {
    return (
      <div class="tx-link">
        <button type="button" class="button" onClick={() => setPicking(true)}>
          Link as transfer
        </button>
      </div>
    );
  }
  return (
    <div class="tx-link">
      <p class="muted">{link.text}</p>
      <Select
        value=""
        label="The matching transaction"
        options={[{ value: '', label: 'Choose the matching transaction…', disabled: true }, ...link.choices]}
        onChange={(e) => e.target.value && act(invoke('transaction_link', { id, other: e.target.value }))}
      />
      <button type="button" class="button" onClick={() => setPicking(false)}>
        Cancel
      </button>
    </div>
  );
}
