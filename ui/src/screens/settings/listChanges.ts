// How the list sections send a change: the core answers the section as it now is, which is shown
// at once; every other view of the ledger (the grid's counts among them) is told to read again. A
// refusal is toasted and answers false, so a dialog stays open with what was typed.

import { invoke } from '../../bridge';
import type { ArgsOf, CommandName, ResultOf } from '../../commands';
import { announceLedgerChange } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';

export async function sendChange<K extends CommandName>(name: K, args: ArgsOf<K>, show: (view: ResultOf<K>) => void): Promise<boolean> {
  try {
    show(await invoke(name, args));
  } catch (e) {
    toast(String(e));
    return false;
  }
  await announceLedgerChange();
  return true;
}
