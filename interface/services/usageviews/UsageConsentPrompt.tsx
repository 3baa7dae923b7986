// The one-time question about usage reports. Only its two answers close it: Escape is
// swallowed and Tab stays among its buttons.

import { useLayoutEffect, useRef, useState } from "react";
import { translate } from "../../shell/texts";
import { usageSetConsent } from "../usage";
import "./usage.css";

export const WHATS_SENT = [
  "Your tunewell version and system",
  "The size of your catalog, in ranges",
  "How many platforms and lists you have",
  "How many days you used tunewell this week",
  "Which parts of tunewell you opened",
  "The steps of the first setup",
  "Errors when a spreadsheet doesn’t import",
] as const;

export function UsageConsentPrompt({ done }: { done(): void }) {
  const [expanded, setExpanded] = useState(false);
  const [saving, setSaving] = useState(false);
  const dialog = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    dialog.current?.focus();
    const onKey = (e: KeyboardEvent) => {
      const el = dialog.current;
      if (!el) return;
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopPropagation();
        e.stopImmediatePropagation();
      } else if (e.key === "Tab") {
        e.preventDefault();
        e.stopPropagation();
        const buttons = Array.from(el.querySelectorAll<HTMLButtonElement>("button:not(:disabled)"));
        if (buttons.length === 0) return;
        const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
        const next = e.shiftKey
          ? at <= 0
            ? buttons[buttons.length - 1]
            : buttons[at - 1]
          : at < 0 || at === buttons.length - 1
            ? buttons[0]
            : buttons[at + 1];
        next.focus();
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const answer = (on: boolean) => {
    setSaving(true);
    usageSetConsent(on)
      .catch((e: unknown) => console.warn("usage:", e))
      .finally(done);
  };

  return (
    <div className="confirm-scrim usage-prompt-scrim">
      <div ref={dialog} className="confirm-card usage-prompt" role="dialog" aria-modal="true" aria-labelledby="usage-prompt-title" tabIndex={-1}>
        <header className="confirm-head">
          <h2 id="usage-prompt-title">{translate("Help improve tunewell")}</h2>
        </header>
        <div className="confirm-body">
          <p>{translate("Send usage data to help us improve tunewell’s stability and features.")}</p>
          <p className="usage-prompt-note">{translate("Your tracks, tags and notes never leave your computer.")}</p>
          {expanded && (
            <div id="usage-prompt-list">
              <ul className="usage-prompt-list">
                {WHATS_SENT.map((line) => (
                  <li key={line}>{translate(line)}</li>
                ))}
              </ul>
              <p className="usage-prompt-note">
                {translate("A report goes once a day under a random number that isn’t linked to your name or email address.")}
              </p>
            </div>
          )}
        </div>
        <footer className="confirm-foot usage-prompt-foot">
          <button type="button" className="btn-quiet" disabled={saving} onClick={() => answer(false)}>
            {translate("Don’t send")}
          </button>
          <button type="button" className="btn-quiet" disabled={saving} onClick={() => answer(true)}>
            {translate("Send usage data")}
          </button>
        </footer>
        <p className="usage-prompt-more">
          <button
            type="button"
            className="usage-link"
            aria-expanded={expanded}
            aria-controls="usage-prompt-list"
            onClick={() => setExpanded((x) => !x)}
          >
            {translate("What’s sent")}
          </button>{" "}
          {translate("You can change this in Settings → About.")}
        </p>
      </div>
    </div>
  );
}
