// The bottom tab bar of narrow windows, with the Overview as the raised centre tab.

import { Icon } from './icons';
import type { Navigate } from './screen';
import { labelOf } from './sections';

const tabs = ['transactions', 'receipts', 'dashboard', 'budgets', 'settings'];

export function BottomTabs({ section, navigate }: { section: string; navigate: Navigate }) {
  return (
    <nav class="tabbar" aria-label="Sections">
      {tabs.map((id) => (
        <button
          type="button"
          key={id}
          class={[
            'tab',
            id === 'dashboard' ? 'tab-centre' : '',
            section === id ? 'active' : '',
          ].join(' ').trim()}
          aria-current={section === id ? 'page' : undefined}
          onClick={() => navigate(id)}
        >
          <Icon name={id} />
          <span class="tab-label">{labelOf(id)}</span>
        </button>
      ))}
    </nav>
  );
}
