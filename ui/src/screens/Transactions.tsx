import { Placeholder } from './Placeholder';

export default function Transactions() {
  return <Placeholder label="Transactions" />;
}
