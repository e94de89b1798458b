import { Placeholder } from './Placeholder';

export default function Budgets() {
  return <Placeholder label="Budget caps" />;
}
