import { Placeholder } from './Placeholder';

export default function Loans() {
  return <Placeholder label="Loans" />;
}
