import { Placeholder } from './Placeholder';

export default function Insights() {
  return <Placeholder label="Insights" />;
}
