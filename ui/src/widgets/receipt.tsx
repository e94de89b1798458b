// A receipt image as the screens show it: loaded from the host by row id or stored reference, and
// the viewer modal around it (the Transactions screen's, and the Receipts screen's with its header
// and buttons).

import type { ComponentChildren } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { useModal } from './modal';
import { backdropClickSwallowed } from './Select';
import './receipt.css';

export const notOnThisDevice = 'Not on this device. If you have sync on, open it once on the device that took it.';

// How often the host is asked again while it brings an image down from the cloud.
const fetchPollMs = 250;

export type ReceiptSource = { id: string } | { reference: string };

/** The image for `source`: src once loaded (null when there is none), done when loading ended. While
 * the host brings an image this device lacks down from the cloud it is asked again. An answer that
 * arrives after the source changed again is dropped. */
export function useReceiptImage(source: ReceiptSource | null): { src: string | null; done: boolean } {
  const [state, setState] = useState<{ src: string | null; done: boolean }>({ src: null, done: false });
  const key = source === null ? '' : 'id' in source ? `id:${source.id}` : `ref:${source.reference}`;
  const asked = useRef(0);
  useEffect(() => {
    const ask = ++asked.current;
    if (source === null) {
      setState({ src: null, done: true });
      return;
    }
    setState({ src: null, done: false });
    const read = () =>
      invoke('receipt_image', source).then(
        (answer) => {
          if (ask !== asked.current) return;
          if (answer.fetching) window.setTimeout(read, fetchPollMs);
          else setState({ src: answer.src, done: true });
        },
        () => ask === asked.current && setState({ src: null, done: true }),
      );
    void read();
  }, [key]);
  return state;
}

/** The image, "Loading…" until it is, or the not-on-this-device note. */
export function ReceiptBody({ image, alt }: { image: { src: string | null; done: boolean }; alt: string }) {
  if (image.src) return <img class="receipt-image" src={image.src} alt={alt} />;
  return <p class="muted receipt-status">{image.done ? notOnThisDevice : 'Loading…'}</p>;
}

interface ViewerProps {
  width: number;
  label: string;
  onClose: () => void;
  head?: ComponentChildren;
  children: ComponentChildren;
}

/** A modal closed by Escape, "×" and a click on the backdrop. */
export function ReceiptModal({ width, label, onClose, head, children }: ViewerProps) {
  const box = useRef<HTMLDivElement>(null);
  useModal(box, (event) => {
    if (event.key !== 'Escape') return false;
    onClose();
    return true;
  });
  return (
    <div class="modal-overlay open" onClick={(e) => e.target === e.currentTarget && !backdropClickSwallowed() && onClose()}>
      <div ref={box} class="modal receipt-viewer" style={{ maxWidth: `${width}px` }} tabIndex={-1} role="dialog" aria-modal="true" aria-label={label}>
        <header class="modal-head receipt-viewer-head">
          {head ?? <h2>{label}</h2>}
          <button type="button" class="icon-button" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </header>
        <div class="receipt-viewer-body">{children}</div>
      </div>
    </div>
  );
}

/** The Transactions screen's viewer: the row's image alone. */
export function ReceiptViewer({ id, onClose }: { id: string; onClose: () => void }) {
  const image = useReceiptImage({ id });
  return (
    <ReceiptModal width={500} label="Receipt" onClose={onClose}>
      <ReceiptBody image={image} alt="Receipt" />
    </ReceiptModal>
  );
}
