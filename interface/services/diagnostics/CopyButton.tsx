// A small button that copies one value, with a check mark for a moment after it worked.

import { useEffect, useRef, useState } from "react";
import { translate } from "../../shell/texts";
import { copyText } from "./copyText";

const CHECK_MS = 1400;

export interface CopyButtonProps {
  value: string;
  label: string;
  onToast(text: string): void;
}

export function CopyButton({ value, label, onToast }: CopyButtonProps) {
  const [done, setDone] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  const name = translate("Copy {label}", { label });
  const copy = async () => {
    if (!(await copyText(value, label, onToast))) return;
    setDone(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setDone(false), CHECK_MS);
  };
  return (
    <button type="button" className="copybtn" title={name} aria-label={name} disabled={value.trim() === ""} onClick={() => void copy()}>
      <span aria-hidden="true">{done ? "✓" : "⧉"}</span>
    </button>
  );
}
