// Form groups: a label above the content and an optional muted hint below. `Field` ties the label
// to its one control (the control gets the id and the hint as its description); `FieldGroup`
// labels a group of controls.

import type { ComponentChildren, VNode } from 'preact';
import { cloneElement } from 'preact';
import { useId } from 'preact/hooks';

interface Props {
  label: string;
  hint?: string;
  children: VNode;
  class?: string;
  /** The guided tour's target name for this group. */
  tour?: string;
}

export function Field({ label, hint, children, class: extra, tour }: Props) {
  const id = useId();
  const hintId = hint ? `${id}-hint` : undefined;
  return (
    <div class={`field ${extra ?? ''}`} data-tour={tour}>
      <label for={id}>{label}</label>
      {cloneElement(children, { id, 'aria-describedby': hintId })}
      {hint && (
        <p class="field-hint" id={hintId}>
          {hint}
        </p>
      )}
    </div>
  );
}

export function FieldGroup({ label, hint, children, class: extra }: { label: string; hint?: string; children: ComponentChildren; class?: string }) {
  const id = useId();
  return (
    <div class={`field ${extra ?? ''}`}>
      <span class="field-label" id={`${id}-label`}>
        {label}
      </span>
      <div role="group" aria-labelledby={`${id}-label`} aria-describedby={hint ? `${id}-hint` : undefined}>
        {children}
      </div>
      {hint && (
        <p class="field-hint" id={`${id}-hint`}>
          {hint}
        </p>
      )}
    </div>
  );
}
