// The About tab's Updates block: the version line, "What’s new", the manual check and the
// automatic-check switch. Its message lives as long as the settings screen.

import { useEffect, useState } from "react";
import { invoke } from "../../shell/host";
import { registerAboutBlock, SettingSwitch, type AboutBlockContext } from "../../shell/settings";
import { translate } from "../../shell/texts";
import { openUrl } from "../diagnostics";
import { changelogAddress, serviceHostName } from "./format";
import { showUpdate, type UpdateInfo, type UpdatePrefs } from "./schedule";
import "./updates.css";

export function UpdatesBlock({ version, onFlash, autoCheck, setAutoCheck }: AboutBlockContext) {
  const [checking, setChecking] = useState(false);
  const [message, setMessage] = useState("");

  useEffect(() => {
    let live = true;
    invoke<UpdatePrefs>("update_prefs").then(
      (prefs) => live && setAutoCheck(prefs.auto),
      () => {},
    );
    return () => {
      live = false;
    };
  }, [setAutoCheck]);

  const checkNow = async () => {
    setChecking(true);
    setMessage("");
    try {
      const found = await invoke<UpdateInfo | null>("update_check");
      if (found) {
        setMessage(translate("Version {version} is available.", { version: found.version }));
        showUpdate(found);
      } else {
        setMessage(translate("You have the latest version."));
      }
    } catch {
      setMessage(translate("Couldn’t reach {host}. Check your connection and try again.", { host: serviceHostName() }));
    } finally {
      setChecking(false);
    }
  };

  const flip = (on: boolean) => {
    const before = autoCheck;
    setAutoCheck(on);
    invoke("set_update_auto", { on }).catch(() => {
      setAutoCheck(before);
      onFlash(translate("Couldn’t save that setting"));
    });
  };

  const line = message || (version ? translate("You have version {version}.", { version }) : translate("…"));
  return (
    <section className="settings-block updates-block">
      <h3 className="settings-block-title">{translate("Updates")}</h3>
      <div className="updates-line">
        <span className="settings-hint" aria-live="polite">
          {line}
        </span>
        <button type="button" className="updates-link" onClick={() => void openUrl(changelogAddress()).catch(() => {})}>
          {translate("What’s new")}
        </button>
      </div>
      <button type="button" className="settings-button" disabled={checking} onClick={() => void checkNow()}>
        {checking ? translate("Checking…") : translate("Check now")}
      </button>
      <div className="setting-row">
        <div className="setting-text">
          <div className="setting-label">{translate("Check once a day")}</div>
        </div>
        <div className="setting-control">
          <SettingSwitch on={autoCheck} onChange={flip} label={translate("Check for updates once a day")} />
        </div>
      </div>
    </section>
  );
}

registerAboutBlock("updates", (context) => <UpdatesBlock {...context} />);
