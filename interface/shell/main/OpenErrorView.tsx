// What replaces the main window when the catalogue does not open. The backups part of the
// interface brings the full dialog (restoring a copy, opening a backup file, the details
// to copy); until then this view says what happened and offers to try again.

import { translate } from "../texts";

export function OpenErrorView({ error }: { error: string }) {
  return (
    <div className="open-error-scrim">
      <div className="open-error" role="alertdialog" aria-modal="true" aria-label={translate("tunewell couldn’t open your catalog")}>
        <h2>{translate("Your catalog didn’t open")}</h2>
        <p>{translate("Your tracks are safe — this is about opening the file, not your data.")}</p>
        <pre className="open-error-text">{error}</pre>
        <footer>
          <button type="button" className="btn-accent" onClick={() => location.reload()}>
            {translate("Try again")}
          </button>
        </footer>
      </div>
    </div>
  );
}
