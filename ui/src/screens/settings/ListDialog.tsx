// The dialog that adds or edits one entry of a Settings list: its form, "Cancel", the save button
// ("Add …" or "Save") and, when editing, "Delete" behind the core's confirmation question. The
// dialog stays open after a refused change, with what was typed.

import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { Dialog } from '../../dialogs/Dialog';
import { ConfirmDialog } from '../../widgets/ConfirmDialog';

interface Props {
  /** "Add profile", "Add category": the new entry's title and save button. */
  adding: string;
  /** "Edit profile", "Edit category". */
  editing: string;
  /** The confirmation before deleting; absent for a new entry. */
  deleteQuestion?: string;
  onSave: () => Promise<boolean>;
  onDelete: () => Promise<boolean>;
  onClose: () => void;
  children: ComponentChildren;
}

export function ListDialog({ adding, editing, deleteQuestion, onSave, onDelete, onClose, children }: Props) {
  const [asking, setAsking] = useState(false);
  const title = deleteQuestion ? editing : adding;
  const formId = `${adding.replace(/\W+/g, '-').toLowerCase()}-form`;
  const save = async (e: Event) => {
    e.preventDefault();
    if (await onSave()) onClose();
  };
  return (
    <Dialog
      title={title}
      onClose={onClose}
      actions={
        <>
          {deleteQuestion && (
            <button type="button" class="button danger push-end-start" onClick={() => setAsking(true)}>
              Delete
            </button>
          )}
          <button type="button" class="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form={formId} class="button primary">
            {deleteQuestion ? 'Save' : adding}
          </button>
        </>
      }
    >
      <form id={formId} class="settings-form" onSubmit={save}>
        {children}
      </form>
      {asking && deleteQuestion && (
        <ConfirmDialog message={deleteQuestion} onConfirm={async () => (await onDelete()) && onClose()} onCancel={() => setAsking(false)} />
      )}
    </Dialog>
  );
}
