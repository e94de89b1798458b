// Budget caps: spending limits by category over a repeating period. The core reads the caps,
// works out each window and what was spent, and stores every change in one step.

import { invoke } from '../bridge';
import { useLedgerView } from '../shell/ledgerChanges';
import { toast } from '../shell/toast';
import type { ScreenProps } from '../shell/screen';
import { CapCards, OverPanel } from './budgets/CapCards';
import { SetCap } from './budgets/SetCap';
import './overview/overview.css';
import { TourButton } from '../guide/TourButton';

const readCaps = () => invoke('budget_caps_view', {});

export default function Budgets({ navCount }: ScreenProps) {
  const { view, error, setView } = useLedgerView(readCaps, navCount);

  const set = async (category: string, limit: string, period: string) => {
    try {
      setView(await invoke('budget_cap_set', { category, limit, period }));
      return true;
    } catch (e) {
      toast(String(e));
      return false;
    }
  };
  const remove = (category: string) =>
    invoke('budget_cap_remove', { category }).then(setView, (e) => toast(String(e)));

  return (
    <section class="screen budgets" aria-labelledby="screen-title">
      <header class="screen-head">
        <div>
          <h1 id="screen-title">Budget caps</h1>
          <p class="muted">Spending limits by category, weekly to yearly</p>
        </div>
        <TourButton section="budgets" />
      </header>
      {view ? (
        <>
          <SetCap view={view} onSet={set} />
          <OverPanel view={view} />
          <CapCards view={view} onRemove={remove} />
        </>
      ) : (
        <p class="muted">{error || 'Loading…'}</p>
      )}
    </section>
  );
}
