import type { SectionProps } from './sections';

// Being built: replaced by the section's own controls.
export default function MerchantsSection(_props: SectionProps) {
  return <div class="settings-section" />;
}
