// Categories: the list expenses are sorted into, as chips. Built-in categories can be restyled,
// renamed or removed and come back when saved again; transactions keep the category text they have.

import { useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { useLedgerView } from '../../shell/ledgerChanges';
import type { CategoriesSectionView, SettingsCategory } from '../../viewmodels';
import { Field } from '../../widgets/Field';
import { EmojiPicker } from './EmojiPicker';
import { ListDialog } from './ListDialog';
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
  return (
    <ListDialog
      adding="Add category"
      editing="Edit category"
      deleteQuestion={category?.deleteQuestion}
      onSave={() => sendChange('category_save', { oldName: category?.name ?? '', name, emoji, color }, onShow)}
      onDelete={() => sendChange('category_delete', { name: category!.name }, onShow)}
      onClose={onClose}
    >
      <Field label="Name">
        <input type="text" placeholder="Category name" value={name} onInput={(e) => setName((e.target as HTMLInputElement).value)} />
      </Field>
      <Field label="Emoji">
        <EmojiPicker value={emoji} onChange={setEmoji} />
      </Field>
      <Field label="Colour">
        <input type="color" value={color} onInput={(e) => setColor((e.target as HTMLInputElement).value)} />
      </Field>
    </ListDialog>
  );
}
