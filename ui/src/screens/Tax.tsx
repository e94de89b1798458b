import { Placeholder } from './Placeholder';

export default function Tax() {
  return <Placeholder label="Tax" />;
}
