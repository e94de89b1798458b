// Which component draws each Settings section, by tile id.

import type { ComponentType } from 'preact';
import type { ScreenProps } from '../../shell/screen';
import type { SettingsTile } from '../../viewmodels';
import AccountsSection from './AccountsSection';
import AppearanceSection from './AppearanceSection';
import CategoriesSection from './CategoriesSection';
import ConnectionsSection from './ConnectionsSection';
import DataSection from './DataSection';
import MerchantsSection from './MerchantsSection';
import PrivacySection from './PrivacySection';
import ProfilesSection from './ProfilesSection';

/** What a section receives: the screen's own inputs from the shell. */
export type SectionProps = ScreenProps;

export const sections: Record<SettingsTile['id'], ComponentType<SectionProps>> = {
  accounts: AccountsSection,
  profiles: ProfilesSection,
  categories: CategoriesSection,
  connections: ConnectionsSection,
  merchants: MerchantsSection,
  data: DataSection,
  appearance: AppearanceSection,
  privacy: PrivacySection,
};
