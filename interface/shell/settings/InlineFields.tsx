// Text fields edited in place, as every settings tab uses them.
//
// InlineField shows a stored text and saves an edit on Enter or when the field loses the
// focus, only when the trimmed text is non-empty and differs from the stored one; Escape
// puts the stored text back. An edit that is not saved (empty, unchanged, or refused by
// the save) shows the stored text again.
//
// AddField is a button that turns into a field: Enter adds, leaving the field adds when it
// holds text (else closes), Escape closes.

import { useLayoutEffect, useRef, useState, type KeyboardEvent, type FocusEvent } from "react";

// Inputs inside a draggable head must not start a drag or toggle the head.
const keepInside = {
  onPointerDown: (e: { stopPropagation(): void }) => e.stopPropagation(),
  onClick: (e: { stopPropagation(): void }) => e.stopPropagation(),
};

export interface InlineFieldProps {
  value: string;
  label: string;
  title?: string;
  className?: string;
  maxLength?: number;
  // Applied to every change while typing (the code field upper-cases).
  transform?: (text: string) => string;
  // Saves the trimmed text; answers whether it was saved.
  onCommit: (text: string) => Promise<boolean>;
}

export function InlineField({ value, label, title, className, maxLength, transform, onCommit }: InlineFieldProps) {
  const [draft, setDraft] = useState(value);
  // Taken as the new text is committed, so a key pressed once it shows edits it.
  useLayoutEffect(() => setDraft(value), [value]);

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    e.stopPropagation();
    if (e.key === "Enter") {
      e.preventDefault();
      e.currentTarget.blur();
    } else if (e.key === "Escape") {
      e.preventDefault();
      setDraft(value);
    }
  };

  const onBlur = async (e: FocusEvent<HTMLInputElement>) => {
    const text = e.currentTarget.value.trim();
    if (!text || text === value) {
      setDraft(value);
      return;
    }
    if (!(await onCommit(text))) setDraft(value);
  };

  return (
    <input
      type="text"
      className={className}
      aria-label={label}
      title={title}
      maxLength={maxLength}
      value={draft}
      spellCheck={false}
      onChange={(e) => setDraft(transform ? transform(e.target.value) : e.target.value)}
      onKeyDown={onKeyDown}
      onBlur={onBlur}
      {...keepInside}
    />
  );
}

export interface AddFieldProps {
  button: string;
  placeholder: string;
  label: string;
  className?: string;
  onAdd: (text: string) => void | Promise<unknown>;
}

export function AddField({ button, placeholder, label, className, onAdd }: AddFieldProps) {
  const [open, setOpen] = useState(false);
  // Set once the field has been dealt with, so a blur that follows Escape (or the field's
  // removal) adds nothing.
  const settled = useRef(false);

  if (!open) {
    return (
      <button
        type="button"
        className={className}
        onClick={() => {
          settled.current = false;
          setOpen(true);
        }}
      >
        {button}
      </button>
    );
  }

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    e.stopPropagation();
    if (e.key === "Enter") {
      e.preventDefault();
      e.currentTarget.blur();
    } else if (e.key === "Escape") {
      e.preventDefault();
      settled.current = true;
      setOpen(false);
    }
  };

  const onBlur = (e: FocusEvent<HTMLInputElement>) => {
    if (settled.current) return;
    settled.current = true;
    const text = e.currentTarget.value.trim();
    setOpen(false);
    if (text) void onAdd(text);
  };

  return (
    <input
      type="text"
      className={className}
      placeholder={placeholder}
      aria-label={label}
      autoFocus
      spellCheck={false}
      onKeyDown={onKeyDown}
      onBlur={onBlur}
      {...keepInside}
    />
  );
}
