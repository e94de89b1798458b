// Settings: a grid of eight tiles; each opens its section in place, with a back button to the
// grid. Opening Settings again from the navigation returns to the grid.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../bridge';
import { useLedgerView } from '../shell/ledgerChanges';
import { Icon } from '../shell/icons';
import type { ScreenProps } from '../shell/screen';
import type { SettingsTile } from '../viewmodels';
import { sections } from './settings/sections';
import './settings/settings.css';
import { TourButton } from '../guide/TourButton';
import { startTour } from '../guide/startTour';

const readSettings = () => invoke('settings_view', {});

export default function Settings(props: ScreenProps) {
  const { view, error } = useLedgerView(readSettings, props.navCount);
  const [open, setOpen] = useState<SettingsTile['id'] | null>(null);
  useEffect(() => setOpen(null), [props.navCount]);

  const tile = view?.tiles.find((t) => t.id === open) ?? null;
  if (tile) {
    const Section = sections[tile.id];
    return (
      <section class="screen settings" aria-labelledby="screen-title">
        <header class="screen-head settings-head">
          <button type="button" class="button settings-back" onClick={() => setOpen(null)}>
            ‹ Settings
          </button>
          <div class="settings-title">
            <h1 id="screen-title">{tile.sectionTitle}</h1>
            <p class="muted">{tile.sectionSubtitle}</p>
          </div>
        </header>
        <Section {...props} />
      </section>
    );
  }
  return (
    <section class="screen settings" aria-labelledby="screen-title">
      <header class="screen-head">
        <h1 id="screen-title">Settings</h1>
        <TourButton section="settings" />
      </header>
      {view ? (
        <ul class="settings-grid">
          {view.tiles.map((t) => (
            <li key={t.id}>
              <button type="button" class="card settings-tile" data-tour={`settings-${t.id}`} onClick={() => setOpen(t.id)}>
                <span class="settings-tile-icon" aria-hidden="true">
                  <Icon name={t.icon} />
                </span>
                <span class="settings-tile-text">
                  <span class="settings-tile-title">
                    <strong>{t.title}</strong>
                    {t.hint && <span class="muted settings-tile-hint">{t.hint}</span>}
                  </span>
                  <span class="muted">{t.subtitle}</span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      ) : (
        <p class="muted">{error || 'Loading…'}</p>
      )}
      <button type="button" class="link-button settings-tour" data-tour="start-tour" onClick={() => startTour()}>
        Take a tour of Oxbel
      </button>
    </section>
  );
}
