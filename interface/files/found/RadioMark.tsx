// The drawn radio mark of the dialogs' radio lists: a ring, and a dot when chosen.

export function RadioMark({ on }: { on: boolean }) {
  return (
    <svg className="radio-mark" width="14" height="14" viewBox="0 0 14 14" aria-hidden="true">
      <circle cx="7" cy="7" r="6.25" fill="none" stroke="currentColor" strokeWidth="1.5" />
      {on && <circle cx="7" cy="7" r="3.25" fill="currentColor" />}
    </svg>
  );
}
