// The editor's receipt slot: pick an image (shrunk by the host), preview it, replace or remove it.
// A stored receipt is loaded for the preview; a picked one shows at once.

import { useEffect, useRef } from 'preact/hooks';
import { invoke } from '../../bridge';
import { readAsBase64 } from '../../dialogs/importFile';
import { useReceiptImage } from '../../widgets/receipt';

interface Props {
  /** The form's receipt: a stored reference, a picked image's data URL, or "". */
  receipt: string;
  onChange: (receipt: string) => void;
  /** Whether a picked image is still being read. */
  onReading: (reading: boolean) => void;
  onError: (message: string) => void;
}

const couldNotLoad =
  'This transaction has a receipt, but the image could not be loaded - it is not on this device and the cloud copy could not be fetched. Uploading a new one replaces it.';

export function ReceiptSlot({ receipt, onChange, onReading, onError }: Props) {
  const reads = useRef(0);
  // A pick still being read when the slot goes (a new form after "Save and add another") is abandoned.
  useEffect(() => () => void (reads.current += 1), []);
  const picked = receipt.startsWith('data:');
  const stored = useReceiptImage(receipt && !picked ? { reference: receipt } : null);
  const src = picked ? receipt : stored.src;

  const pick = async (input: HTMLInputElement) => {
    const file = input.files?.[0];
    input.value = '';
    if (!file) return;
    const read = ++reads.current;
    onReading(true);
    try {
      const image = await invoke('receipt_prepare', { data: await readAsBase64(file, () => {}) });
      if (read === reads.current) onChange(image);
    } catch {
      if (read === reads.current) onError('Could not read that image file.');
    } finally {
      if (read === reads.current) onReading(false);
    }
  };

  return (
    <div class="receipt-slot">
      <label class="receipt-drop" data-tour="tx-receipt">
        <input type="file" accept="image/*" class="sr-only" onChange={(e) => void pick(e.currentTarget)} />
        <span>{receipt ? 'Tap to replace receipt' : 'Tap to upload receipt'}</span>
      </label>
      {src && <img class="receipt-preview" src={src} alt="Receipt preview" />}
      {receipt && !picked && !stored.done && <p class="muted">Loading the receipt image...</p>}
      {receipt && !picked && stored.done && !stored.src && <p class="tx-warning">{couldNotLoad}</p>}
      {receipt && (
        <button
          type="button"
          class="button small"
          onClick={() => {
            reads.current += 1;
            onReading(false);
            onChange('');
          }}
        >
          Remove receipt
        </button>
      )}
    </div>
  );
}
