// A small button that copies one value, with a check mark for a moment after it worked.

import { useEffect, useRef, useState } from "react";
import { Icon } from "../../lib/icons";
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
      {done ? (
        <Icon name="check" size={14} />
      ) : (
        <svg width={14} height={14} viewBox="0 0 16 16" aria-hidden="true">
          <rect x="5.5" y="5.5" width="8" height="8" rx="1.5" fill="none" stroke="currentColor" strokeWidth="1.4" />
          <path d="M10.5 3.5v-.5a1 1 0 0 0-1-1h-6a1 1 0 0 0-1 1v6a1 1 0 0 0 1 1h.5" fill="none" stroke="currentColor" strokeWidth="1.4" />
        </svg>
      )}
    </button>
  );
}
