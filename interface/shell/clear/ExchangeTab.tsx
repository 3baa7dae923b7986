// The Import & export tab: the two ways a catalogue leaves the program, the ways tracks come
// in and go out (each once its feature is there), the setup again, and "Clear catalog".

import { CatalogRoutes } from "../../services/backups";
import { hasCommandEntry } from "../commands";
import { registerSettingsTab, SettingRow, tabContent, type SettingsTabContext } from "../settings";
import { translate } from "../texts";
import "./clear.css";

function ActionRow({ label, description, onClick }: { label: string; description: string; onClick(): void }) {
  return (
    <button type="button" className="exchange-action" onClick={onClick}>
      <span className="setting-label">{label}</span>
      <span className="setting-desc">{description}</span>
    </button>
  );
}

export function ExchangeTab({ c }: { c: SettingsTabContext }) {
  return (
    <div className="exchange-tab">
      <CatalogRoutes here="spreadsheet" go={tabContent("backups") ? () => c.goTab("backups") : undefined} />
      <div className="exchange-actions">
        {hasCommandEntry("startImport") && (
          <ActionRow label={translate("Import tracks…")} description={translate("From a CSV or an Excel workbook")} onClick={c.onImport} />
        )}
        {hasCommandEntry("scanFolder") && (
          <ActionRow label={translate("Add tracks from a folder…")} description={translate("Names and lengths read from the files")} onClick={c.onScanFolder} />
        )}
        {hasCommandEntry("exportAll") && (
          <ActionRow label={translate("Export to a spreadsheet…")} description={translate("Pick the tracks and the columns — not a backup")} onClick={c.onExport} />
        )}
        {c.onRunSetup && (
          <ActionRow label={translate("Run setup again…")} description={translate("The first-run questions, without clearing anything")} onClick={c.onRunSetup} />
        )}
      </div>
      <div className="exchange-danger">
        <SettingRow
          label={translate("Clear catalog")}
          description={translate("Start the catalog over — tracks only, or everything back to a fresh install. You choose which, and a backup is saved first.")}
        >
          <button type="button" className="btn btn-danger" onClick={c.onClear}>
            {translate("Clear catalog…")}
          </button>
        </SettingRow>
      </div>
    </div>
  );
}

registerSettingsTab("exchange", (c) => <ExchangeTab c={c} />);
