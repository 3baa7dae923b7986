// Fill mode's first section: the user's own details, each a value to paste.

import type { CSSProperties } from "react";
import { translate } from "../../shell/texts";

export interface FillProps {
  on: boolean;
  // Pastes a value into the program the user came from; true when it was pasted.
  paste?(text: string): Promise<boolean>;
  // The user's details as label and value; the fill panel passes them in.
  you?: { label: string; value: string }[];
  onEditYou?(): void;
}

export function YourDetails({ fill, rise }: { fill: FillProps; rise(i: number): CSSProperties | undefined }) {
  const rows = (fill.you ?? []).filter((r) => r.value.trim());
  return (
    <section className="card-you card-rise" style={rise(0)}>
      <div className="card-zone-head" data-fill-keep>
        <h3>{translate("Your details")}</h3>
        {fill.onEditYou && (
          <button type="button" data-fill-pass onClick={fill.onEditYou}>
            {translate("Edit")}
          </button>
        )}
      </div>
      {rows.length > 0 ? (
        rows.map((r) => (
          <div key={r.label} className="card-row">
            <span className="card-label" data-fill-keep>
              {r.label || "—"}
            </span>
            <span data-fill={r.value}>{r.value}</span>
          </div>
        ))
      ) : (
        <>
          <p data-fill-keep>{translate("Your artist name, publisher and PRO codes — fill them in once and they’re here every time.")}</p>
          {fill.onEditYou && (
            <button type="button" data-fill-pass onClick={fill.onEditYou}>
              {translate("Add your details")}
            </button>
          )}
        </>
      )}
    </section>
  );
}
