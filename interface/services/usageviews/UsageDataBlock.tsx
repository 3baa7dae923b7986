// The Usage data block of the About tab: the answer on usage reports, which can change at any
// time, the preview of the report that would go now, and a new install number.

import { useEffect, useRef, useState } from "react";
import { registerAboutBlock, SettingSwitch, type AboutBlockContext } from "../../shell/settings";
import { formatWhen, translate, translateParts } from "../../shell/texts";
import { buildUsageReport, buildUsageSnapshot, rememberedDaysUsed } from "../usage";
import { usageBatch, usageNewId, usagePrefs, usageSetConsent, type UsagePrefs } from "../usage";
import "./usage.css";

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function UsageDataBlock({ version, db, onFlash }: Pick<AboutBlockContext, "version" | "db" | "onFlash">) {
  const [prefs, setPrefs] = useState<UsagePrefs | null>(null);
  const [preview, setPreview] = useState<string | null>(null);
  const shown = useRef(false);
  shown.current = preview !== null;

  useEffect(() => {
    let live = true;
    usagePrefs().then(
      (p) => live && setPrefs(p),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);

  // The report that would be sent now, indented by two spaces; "off" when reports are off.
  const buildPreview = async () => {
    try {
      const p = await usagePrefs();
      setPrefs(p);
      if (p.consent !== true) {
        setPreview(translate("Nothing. Usage data is off."));
        return;
      }
      const [snapshot, batch] = await Promise.all([buildUsageSnapshot(db, rememberedDaysUsed()), usageBatch()]);
      setPreview(JSON.stringify(JSON.parse(buildUsageReport(p, version ?? "", snapshot, batch)), null, 2));
    } catch (e) {
      onFlash(translate("Couldn’t read usage data: {err}", { err: errorText(e) }));
    }
  };

  const togglePreview = () => {
    if (shown.current) setPreview(null);
    else void buildPreview();
  };

  const setConsent = (on: boolean) => {
    usageSetConsent(on).then(
      (p) => {
        setPrefs(p);
        if (shown.current) void buildPreview();
      },
      () => onFlash(translate("Couldn’t save that setting")),
    );
  };

  const newNumber = () => {
    usageNewId().then(
      (p) => {
        setPrefs(p);
        if (shown.current) void buildPreview();
      },
      () => onFlash(translate("Couldn’t make a new number")),
    );
  };

  const on = prefs?.consent === true;
  return (
    <section className="settings-block usage-block">
      <div className="usage-block-head">
        <div>
          <h3 className="settings-block-title">{translate("Usage data")}</h3>
          <p className="settings-hint">
            {translate("Helps us improve tunewell’s stability and features. Your tracks, tags and notes never leave your computer.")}
          </p>
        </div>
        <button type="button" className="settings-button" onClick={togglePreview}>
          {preview !== null ? translate("Hide") : translate("Show what’s sent")}
        </button>
      </div>
      <div className="setting-row">
        <div className="setting-text">
          <div className="setting-label">{translate("Send usage data once a day")}</div>
        </div>
        <div className="setting-control">
          <SettingSwitch on={on} onChange={setConsent} label={translate("Send usage data once a day")} />
        </div>
      </div>
      {preview !== null && (
        <div className="usage-preview-box">
          {on && prefs && (
            <p className="usage-preview-line">
              {translateParts("Your number: {id}.", { id: <code key="id">{prefs.install_id}</code> })}{" "}
              {prefs.last_sent !== null
                ? translate("Last sent {when}.", { when: formatWhen(prefs.last_sent) })
                : translate("Nothing has been sent yet.")}
            </p>
          )}
          <pre className="usage-preview">{preview}</pre>
          {on && (
            <button type="button" className="settings-button" onClick={newNumber}>
              {translate("New number")}
            </button>
          )}
        </div>
      )}
    </section>
  );
}

// Registered when the main window starts rather than when this file loads: the settings
// window's own modules load recording code that loads this folder, so at load time the
// About tab's registry may not exist yet.
export function registerUsageDataBlock(): void {
  registerAboutBlock("usage", (context) => <UsageDataBlock version={context.version} db={context.db} onFlash={context.onFlash} />);
}
