// The About tab: the product block, the blocks that the update, usage and support features
// add (registerAboutBlock), and the open-source software with its licences.

import { useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import type { Database } from "../../host";
import { translate } from "../../texts";
import { ProductMark } from "../ProductMark";
import { LicensesView } from "./LicensesView";

export type AboutBlockId = "updates" | "usage" | "support";
const BLOCK_ORDER: readonly AboutBlockId[] = ["updates", "usage", "support"];

// What the About tab hands each block.
export interface AboutBlockContext {
  version: string | null;
  db: Database;
  onFlash(text: string): void;
  // The automatic-check switch: on until the update preferences have been read. The
  // Updates block reports the switch through `setAutoCheck`.
  autoCheck: boolean;
  setAutoCheck(on: boolean): void;
}

const blocks = new Map<AboutBlockId, (context: AboutBlockContext) => ReactNode>();

// A feature's block in the About tab, shown in the order Updates, Usage data, Support.
export function registerAboutBlock(id: AboutBlockId, render: (context: AboutBlockContext) => ReactNode): void {
  blocks.set(id, render);
}

export interface AboutTabProps {
  version: string | null;
  db: Database;
  onFlash(text: string): void;
}

export function AboutTab({ version, db, onFlash }: AboutTabProps) {
  const [licences, setLicences] = useState(false);
  const [autoCheck, setAutoCheck] = useState(true);
  const context: AboutBlockContext = { version, db, onFlash, autoCheck, setAutoCheck };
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
        return render ? <div key={id}>{render(context)}</div> : null;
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
