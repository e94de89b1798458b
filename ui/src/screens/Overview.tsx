import { Placeholder } from './Placeholder';

export default function Overview() {
  return <Placeholder label="Overview" />;
}
