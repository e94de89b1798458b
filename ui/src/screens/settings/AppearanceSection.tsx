// Settings › Appearance: the style, the accent (named swatches and the hue wheel), the date format
// and the widget layout. The core stores each choice and answers the look to paint.

import { useEffect, useState } from 'preact/hooks';
import { invoke } from '../../bridge';
import { applyStoredAppearance, setAccent, setAccentHue, setStyle } from '../../shell/appearance';
import { announceLedgerChange, useLedgerView } from '../../shell/ledgerChanges';
import { toast } from '../../shell/toast';
import type { Appearance } from '../../viewmodels';
import { HueWheel } from './HueWheel';
import type { SectionProps } from './sections';
import './sections.css';

const readAppearance = () => invoke('settings_appearance_view', {});

export default function AppearanceSection({ navCount }: SectionProps) {
  const [look, setLook] = useState<Appearance | null>(null);
  const { view, setView } = useLedgerView(readAppearance, navCount);
  useEffect(() => {
    void applyStoredAppearance().then(setLook);
  }, []);

  const apply = (change: Promise<Appearance>) =>
    change.then(setLook, (e) => toast(String(e)));

  async function chooseFormat(format: string) {
    setView(await invoke('date_format_set', { format }));
    await announceLedgerChange();
  }

  return (
    <div class="settings-section">
      <div class="card settings-card">
        <h2>Style</h2>
        <p class="muted">Pick the look of the app</p>
        <div class="style-choices">
          {look?.styles.map((style) => (
            <button
              key={style.id}
              type="button"
              class={style.id === look.style ? 'style-choice current' : 'style-choice'}
              aria-pressed={style.id === look.style}
              onClick={() => apply(setStyle(style.id))}
            >
              <span class={`style-sample style-sample-${style.id}`} aria-hidden="true" />
              <strong>{style.label}</strong>
              <span class="muted">{style.description}</span>
            </button>
          ))}
        </div>
      </div>

      <div class="card settings-card">
        <h2>Accent colour</h2>
        <p class="muted">Buttons, links and highlights, in every style and both modes.</p>
        <div class="accent-row">
          <div class="accent-swatches">
            {look?.accents.map((accent) => (
              <button
                key={accent.id}
                type="button"
                class={accent.id === look.accent ? 'accent-swatch current' : 'accent-swatch'}
                style={{ background: `oklch(62% 0.14 ${accent.hue})` }}
                title={accent.label}
                aria-label={accent.label}
                aria-pressed={accent.id === look.accent}
                onClick={() => apply(setAccent(accent.id))}
              />
            ))}
          </div>
          {look && <HueWheel hue={look.accentHue} onPick={(hue) => apply(setAccentHue(hue))} />}
        </div>
      </div>

      <div class="card settings-card">
        <h2>Date format</h2>
        <p class="muted">How dates are shown. Stored dates never change.</p>
        <div class="date-format-choices">
          {view?.dateFormats.map((format) => (
            <button
              key={format.id}
              type="button"
              class="button"
              title={format.hint}
              aria-pressed={format.id === view.dateFormat}
              onClick={() => void chooseFormat(format.id)}
            >
              <strong>{format.example}</strong>
              <span class="muted">{format.label}</span>
            </button>
          ))}
        </div>
      </div>

      <div class="card settings-card">
        <h2>Widget layout</h2>
        <p class="muted">Press and hold a widget to move it.</p>
        <div class="settings-actions">
          <button
            type="button"
            class="button"
            onClick={() => invoke('widget_layout_reset', {}).then(toast, (e) => toast(String(e)))}
          >
            Reset widget layout
          </button>
        </div>
      </div>
    </div>
  );
}
