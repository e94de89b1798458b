// Categories: the list expenses are sorted into, as chips. Built-in categories can be restyled,
// renamed or removed and come back when saved again; transactions keep the category text they have.

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { Dialog } from '../../dialogs/Dialog';
import { useLedgerView } from '../../shell/ledgerChanges';
import type { CategoriesSectionView, SettingsCategory } from '../../viewmodels';
import { ConfirmDialog } from '../../widgets/ConfirmDialog';
import { Field } from '../../widgets/Field';
import { EmojiPicker } from './EmojiPicker';
import { sendChange } from './listChanges';
import type { SectionProps } from './sections';
import '../transactions/transactions.css';
import './settings-lists.css';

const readCategories = () => invoke('settings_categories_view', {});

export default function CategoriesSection({ navCount }: SectionProps) {
  const { view, error, setView } = useLedgerView(readCategories, navCount);
  const [editing, setEditing] = useState<SettingsCategory | 'new' | null>(null);
  if (!view) return <p class="muted settings-section">{error || 'Loading…'}</p>;
  return (
    <div class="settings-section settings-lists">
      <div class="settings-actions">
        <button type="button" class="button primary" onClick={() => setEditing('new')}>
          Add category
        </button>
      </div>
      <section class="card">
        <ul class="category-chips">
          {view.categories.map((c) => (
            <li key={c.name}>
              <button type="button" class="category-chip" title={c.tooltip} onClick={() => setEditing(c)}>
                <span class="dot" style={{ background: c.color }} aria-hidden="true" />
                <span class="clip">
                  {c.emoji ? `${c.emoji} ` : ''}
                  {c.name}
                </span>
              </button>
            </li>
          ))}
        </ul>
      </section>
      {editing && <CategoryDialog category={editing === 'new' ? null : editing} view={view} onShow={setView} onClose={() => setEditing(null)} />}
    </div>
  );
}

interface DialogProps {
  category: SettingsCategory | null;
  view: CategoriesSectionView;
  onShow: (view: CategoriesSectionView) => void;
  onClose: () => void;
}

function CategoryDialog({ category, view, onShow, onClose }: DialogProps) {
  const [name, setName] = useState(category?.name ?? '');
  const [emoji, setEmoji] = useState(category?.emoji ?? '');
  const [color, setColor] = useState(category?.colorInput ?? view.newColor);
  const [asking, setAsking] = useState(false);

  const save = async (e: Event) => {
    e.preventDefault();
    if (await sendChange('category_save', { oldName: category?.name ?? '', name, emoji, color }, onShow)) onClose();
  };
  const remove = async () => {
    if (await sendChange('category_delete', { name: category!.name }, onShow)) onClose();
  };

  return (
    <Dialog
      title={category ? 'Edit category' : 'Add category'}
      onClose={onClose}
      actions={
        <>
          {category && (
            <button type="button" class="button danger push-end-start" onClick={() => setAsking(true)}>
              Delete
            </button>
          )}
          <button type="button" class="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" form="category-form" class="button primary">
            {category ? 'Save' : 'Add category'}
          </button>
        </>
      }
    >
      <form id="category-form" class="settings-form" onSubmit={save}>
        <Field label="Name">
          <input type="text" placeholder="Category name" value={name} onInput={(e) => setName((e.target as HTMLInputElement).value)} />
        </Field>
        <Field label="Emoji">
          <EmojiPicker value={emoji} onChange={setEmoji} />
        </Field>
        <Field label="Colour">
          <input type="color" value={color} onInput={(e) => setColor((e.target as HTMLInputElement).value)} />
        </Field>
      </form>
      {asking && category && <ConfirmDialog message={category.deleteQuestion} onConfirm={remove} onCancel={() => setAsking(false)} />}
    </Dialog>
  );
}
