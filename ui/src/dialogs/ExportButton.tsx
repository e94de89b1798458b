// The "Export" button that opens the export dialog, for any screen that offers exporting.

import { useState } from 'preact/hooks';
import { LazyDialog } from '../shell/LazyDialog';
import type { ExportDialogProps } from './ExportDialog';

const loadExport = () => import('./ExportDialog');

type Props = Omit<ExportDialogProps, 'onClose'> & { label?: string };

export function ExportButton({ label = 'Export', ...initial }: Props) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" class="button" onClick={() => setOpen(true)}>
        {label}
      </button>
      {open && <LazyDialog load={loadExport} props={{ ...initial, onClose: () => setOpen(false) }} />}
    </>
  );
}
