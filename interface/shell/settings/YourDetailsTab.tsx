// The Your details tab. Typing changes the rows on screen; leaving a field (or Enter in a
// value) saves them all, and removing or adding a line saves at once.

import { useState } from "react";
import { translate } from "../texts";
import { newDetailRow, readYourDetails, saveYourDetails, valuePlaceholder, type DetailRow } from "./yourDetails";

export function YourDetailsTab() {
  const [rows, setRows] = useState<DetailRow[]>(readYourDetails);
  const edit = (id: string, patch: Partial<DetailRow>) => setRows((all) => all.map((r) => (r.id === id ? { ...r, ...patch } : r)));
  const saveAs = (next: DetailRow[]) => {
    setRows(next);
    saveYourDetails(next);
  };
  return (
    <div className="your-details">
      <p className="settings-hint">
        {translate(
          "What upload forms ask for that isn’t about a track — your artist name, publisher, PRO codes. Fill them in once: in fill mode they sit at the top of the track card, and one click pastes them. Rename, remove or add lines to match the forms you fill.",
        )}
      </p>
      <ul className="yd-rows">
        {rows.map((row) => {
          const label = row.label.trim();
          return (
            <li key={row.id} className="yd-row">
              <input
                className="yd-label"
                value={row.label}
                placeholder={translate("Name of the line")}
                aria-label={translate("Line name")}
                onChange={(e) => edit(row.id, { label: e.currentTarget.value })}
                onBlur={() => saveYourDetails(rows)}
              />
              <input
                className="yd-value"
                value={row.value}
                placeholder={valuePlaceholder(row.label)}
                aria-label={label || translate("Value")}
                onChange={(e) => edit(row.id, { value: e.currentTarget.value })}
                onBlur={() => saveYourDetails(rows)}
                onKeyDown={(e) => {
                  if (e.key === "Enter") e.currentTarget.blur();
                }}
              />
              <button
                type="button"
                className="yd-remove"
                aria-label={label ? translate("Remove {label}", { label }) : translate("Remove this line")}
                title={translate("Remove line")}
                onClick={() => saveAs(rows.filter((r) => r.id !== row.id))}
              >
                <svg viewBox="0 0 16 16" width="12" height="12" aria-hidden="true">
                  <path d="M4 4l8 8M12 4l-8 8" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" />
                </svg>
              </button>
            </li>
          );
        })}
      </ul>
      <button type="button" className="settings-button" onClick={() => saveAs([...rows, newDetailRow()])}>
        {translate("New line")}
      </button>
    </div>
  );
}
