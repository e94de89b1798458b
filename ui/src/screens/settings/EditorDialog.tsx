// The frame the account and bank editors share: a dialog holding a form (Enter saves), its error
// line, and a footer of an optional danger action on the left, then Cancel and the save button.

import type { ComponentChildren } from 'preact';
import { Dialog } from '../../dialogs/Dialog';

interface Props {
  title: string;
  width: number;
  saveLabel: string;
  onSave: () => void;
  onClose: () => void;
  error: string;
  /** "Delete" or "Remove bank"; disabled with `tooltip` saying why. */
  danger?: { label: string; onClick: () => void; disabled?: boolean; tooltip?: string };
  formClass: string;
  children: ComponentChildren;
}

export function EditorDialog({ title, width, saveLabel, onSave, onClose, error, danger, formClass, children }: Props) {
  return (
    <Dialog
      title={title}
      onClose={onClose}
      width={width}
      actions={
        <>
          {danger && (
            <span class="footer-start" title={danger.disabled ? danger.tooltip : undefined}>
              <button type="button" class="button danger" disabled={danger.disabled} onClick={danger.onClick}>
                {danger.label}
              </button>
            </span>
          )}
          <button type="button" class="button" onClick={onClose}>
            Cancel
          </button>
          <button type="button" class="button primary" onClick={onSave}>
            {saveLabel}
          </button>
        </>
      }
    >
      <form
        class={formClass}
        onSubmit={(event) => {
          event.preventDefault();
          onSave();
        }}
      >
        {children}
        {error && (
          <p class="form-error" role="alert">
            {error}
          </p>
        )}
        <button type="submit" hidden />
      </form>
    </Dialog>
  );
}
