// The About tab: the product block, the blocks that the update, usage and support features
// add (registerAboutBlock), and the open-source software with its licences.

import { useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { translate } from "../../texts";
import { ProductMark } from "../ProductMark";
import { LicensesView } from "./LicensesView";

export type AboutBlockId = "updates" | "usage" | "support";
const BLOCK_ORDER: readonly AboutBlockId[] = ["updates", "usage", "support"];
const blocks = new Map<AboutBlockId, (version: string | null) => ReactNode>();

// A feature's block in the About tab, shown in the order Updates, Usage data, Support.
export function registerAboutBlock(id: AboutBlockId, render: (version: string | null) => ReactNode): void {
  blocks.set(id, render);
}

export function AboutTab({ version }: { version: string | null }) {
  const [licences, setLicences] = useState(false);
  return (
    <div className="about-tab">
      <section className="about-product">
        <div className="about-brand">
          <ProductMark size={34} />
          <span className="about-word">tunewell</span>
          <span className="about-dot" aria-hidden="true" />
        </div>
        <p className="settings-hint">
          {translate(
            "A local catalog of where your music already is — what’s live, in review, rejected or still to upload, on every destination you send tracks to.",
          )}
        </p>
      </section>
      {BLOCK_ORDER.map((id) => {
        const render = blocks.get(id);
        return render ? <div key={id}>{render(version)}</div> : null;
      })}
      <section className="settings-block">
        <h3 className="settings-block-title">{translate("Open-source software")}</h3>
        <p className="settings-hint">{translate("tunewell uses open-source libraries and the Montserrat font. Their licenses are listed here.")}</p>
        <button type="button" className="settings-button" onClick={() => setLicences(true)}>
          {translate("Show licenses")}
        </button>
      </section>
      {licences && createPortal(<LicensesView onClose={() => setLicences(false)} />, document.body)}
    </div>
  );
}
