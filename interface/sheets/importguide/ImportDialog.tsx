// The first import's own dialog: the guide's picture pages before the file is chosen.
// "Choose spreadsheet…" goes on to the open dialog and the tour; Skip marks the guide seen
// and goes on to the open dialog alone; Escape and Close leave it unseen.

import { useState } from "react";
import { translate } from "../../shell/texts";
import { PicturePages } from "./PicturePages";
import "./guide.css";

export interface ImportDialogProps {
  onChoose(): void;
  onSkip(): void;
  onClose(): void;
}

export function ImportDialog({ onChoose, onSkip, onClose }: ImportDialogProps) {
  const [page, setPage] = useState(0);
  return (
    <div className="guide-scrim">
      <div className="guide-dialog" role="dialog" aria-modal="true" aria-label={translate("Import tracks")}>
        <header className="guide-head">
          <h2>{translate("Import tracks")}</h2>
          <button type="button" className="guide-close" aria-label={translate("Close")} title={translate("Close")} onClick={onClose}>
            ×
          </button>
        </header>
        <PicturePages page={page} onPage={setPage} onFinish={onChoose} lastLabel={translate("Choose spreadsheet…")} onSkip={onSkip} onEscape={onClose} />
      </div>
    </div>
  );
}
