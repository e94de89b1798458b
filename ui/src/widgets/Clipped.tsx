// A text that may be far too long for its place: one line, cut with "…", the whole text in its
// tooltip. Detail views show the text in full instead.

interface Props {
  text: string;
  class?: string;
}

export function Clipped({ text, class: extra }: Props) {
  return (
    <span class={extra ? `clip ${extra}` : 'clip'} title={text}>
      {text}
    </span>
  );
}
