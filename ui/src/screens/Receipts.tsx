import { Placeholder } from './Placeholder';

export default function Receipts() {
  return <Placeholder label="Receipts" />;
}
