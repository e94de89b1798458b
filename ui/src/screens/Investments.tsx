import { Placeholder } from './Placeholder';

export default function Investments() {
  return <Placeholder label="Investments" />;
}
