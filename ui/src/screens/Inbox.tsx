import { Placeholder } from './Placeholder';

export default function Inbox() {
  return <Placeholder label="Inbox" />;
}
