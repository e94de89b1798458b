import type { ScreenProps } from '../shell/screen';
import { Placeholder } from './Placeholder';
import { YearInReviewCard } from './insights/YearInReviewCard';

export default function Insights({ navCount }: ScreenProps) {
  return (
    <>
      <Placeholder label="Insights" />
      <YearInReviewCard navCount={navCount} />
    </>
  );
}
