// The Support block of the About tab: how to reach support, and the report to send along.

import { registerAboutBlock, type AboutBlockContext } from "../../shell/settings";
import { translate } from "../../shell/texts";
import { CopyButton } from "./CopyButton";
import { copyDiagnostics, mailSupport, reportProblem, type SupportContext } from "./report";
import { hasSupportForm, supportAddress } from "./support";
import "./support.css";

export function SupportBlock({ version, db, onFlash, autoCheck }: AboutBlockContext) {
  const form = hasSupportForm();
  const email = supportAddress();
  const ctx: SupportContext = { db, autoCheck, notify: onFlash };
  const copy = () => void copyDiagnostics(ctx);
  return (
    <section className="settings-block support-block">
      <h3 className="settings-block-title">{translate("Support")}</h3>
      {/* Without an address the sentence would lead nowhere: the buttons stand alone. */}
      {email !== "" && (
        <p className="settings-hint">
          {form
            ? translate(
                "Something went wrong? Tell us in a short form — your diagnostics go on the clipboard, ready to paste into it. Or write to",
              )
            : translate("Something went wrong? Copy diagnostics and paste them into an email to")}{" "}
          <button type="button" className="support-address" onClick={() => void mailSupport(onFlash)}>
            {email}
          </button>
          <CopyButton value={email} label={translate("address")} onToast={onFlash} />
        </p>
      )}
      {form ? (
        <button type="button" className="settings-button" onClick={() => void reportProblem(ctx, version ?? "")}>
          {translate("Report a problem")}
        </button>
      ) : (
        <button type="button" className="settings-button" onClick={copy}>
          {translate("Copy diagnostics")}
        </button>
      )}
      {form && (
        <div className="support-row">
          <span>{translate("Writing an email instead")}</span>
          <button type="button" className="settings-button" onClick={copy}>
            {translate("Copy diagnostics")}
          </button>
        </div>
      )}
    </section>
  );
}

registerAboutBlock("support", (context) => <SupportBlock {...context} />);
