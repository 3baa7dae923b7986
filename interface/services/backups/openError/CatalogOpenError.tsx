// What the main window shows instead of everything else when the catalogue doesn't open:
// the newest intact copy to restore with one click (older ones on request), a backup file
// from anywhere, what went wrong in plain words, a support text to copy, and Try again.
// It works without a catalogue handle: it never folds a journal in and never closes one.

import { useEffect, useRef, useState } from "react";
import { errorText } from "../../../catalogue/changes";
import { invoke } from "../../../shell/host";
import { formatWhen, translate } from "../../../shell/texts";
import { copyOpenErrorDetails, hasSupportForm, reportOpenError, supportAddress, type OpenErrorOutcome } from "../../diagnostics";
import { inspectCopy, listBackups, pickBackupFile, readDataInfo, relaunchApp, restoreBackup, revealPath, type BackupEntry } from "../commands";
import { dataFolderOf, isNewerCatalogError, openErrorCause, recoveryCopies, restoreErrorText } from "./openErrorText";
import "./openError.css";

const COPIED_MS = 2500;

export interface CatalogOpenErrorProps {
  error: string;
  // Starts the program again; the host's relaunch unless a test gives its own.
  relaunch?: () => Promise<unknown>;
  reload?: () => void;
}

export function CatalogOpenError({ error, relaunch = relaunchApp, reload = () => location.reload() }: CatalogOpenErrorProps) {
  const [dataFolder, setDataFolder] = useState<string | null>(null);
  const [copies, setCopies] = useState<BackupEntry[]>([]);
  const [version, setVersion] = useState("");
  const [restoring, setRestoring] = useState<string | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [copiesShown, setCopiesShown] = useState(false);
  const [detailsShown, setDetailsShown] = useState(false);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // Three independent reads: one failing leaves only its own part unknown.
  useEffect(() => {
    let live = true;
    readDataInfo().then(
      (info) => live && setDataFolder(dataFolderOf(info.db_path)),
      () => {},
    );
    listBackups().then(
      (entries) => live && setCopies(recoveryCopies(entries)),
      () => {},
    );
    invoke<string>("plugin:app|version").then(
      (v) => live && setVersion(typeof v === "string" ? v : ""),
      () => {},
    );
    return () => {
      live = false;
      if (copiedTimer.current) clearTimeout(copiedTimer.current);
    };
  }, []);

  const newer = isNewerCatalogError(error);
  const newest = copies[0] ?? null;
  const others = copies.slice(1);
  const busy = restoring !== null;

  const restore = async (path: string) => {
    if (busy) return;
    setProblem(null);
    setRestoring(path);
    try {
      await inspectCopy(path);
      await restoreBackup(path);
      await relaunch();
    } catch (e) {
      setRestoring(null);
      setProblem(restoreErrorText(errorText(e)));
    }
  };

  const openFile = async () => {
    if (busy) return;
    setProblem(null);
    let path: string | null;
    try {
      path = await pickBackupFile(translate("Open a backup of the catalog"));
    } catch (e) {
      setProblem(translate("That file can’t be opened: {err}", { err: errorText(e) }));
      return;
    }
    if (path) await restore(path);
  };

  const facts = () => ({ error, dataFolder, copies: copies.length, version });
  const outcome: OpenErrorOutcome = {
    onCopied: () => {
      setCopied(true);
      if (copiedTimer.current) clearTimeout(copiedTimer.current);
      copiedTimer.current = setTimeout(() => setCopied(false), COPIED_MS);
    },
    onProblem: setProblem,
  };

  const openFolder = async () => {
    if (dataFolder === null) return;
    try {
      await revealPath(dataFolder);
    } catch {
      setProblem(translate("That folder isn’t there any more."));
    }
  };

  const restoreLabel = (path: string, label: string) => (restoring === path ? translate("Restoring…") : label);
  // A picked file is none of the listed copies: its restore shows on the open buttons.
  const openLabel = busy && !copies.some((c) => c.path === restoring) ? translate("Restoring…") : translate("Open a backup file…");
  const openFileLink = (
    <button type="button" className="open-error-link" disabled={busy} onClick={() => void openFile()}>
      {openLabel}
    </button>
  );

  return (
    <div className="open-error-scrim">
      <div className="open-error" role="alertdialog" aria-modal="true" aria-label={translate("tunewell couldn’t open your catalog")}>
        <h2>{translate("Your catalog didn’t open")}</h2>
        <p className="open-error-line">
          {newer
            ? translate("It was made by a newer version of tunewell — update the app, or restore an earlier copy.")
            : translate("Your tracks are safe — this is about opening the file, not your data.")}
        </p>

        <div className="open-error-primary">
          {newest ? (
            <button type="button" className="btn-accent" disabled={busy} onClick={() => void restore(newest.path)}>
              {restoreLabel(newest.path, translate("Restore last backup · {when}", { when: formatWhen(newest.when) }))}
            </button>
          ) : (
            <>
              <p className="open-error-note">
                {translate("No automatic copies were found. If you have one on a USB stick or in a cloud folder, open it.")}
              </p>
              <button type="button" className="btn-accent" disabled={busy} onClick={() => void openFile()}>
                {openLabel}
              </button>
            </>
          )}
        </div>

        <div className="open-error-links">
          {others.length > 0 ? (
            <button type="button" className="open-error-link" aria-expanded={copiesShown} onClick={() => setCopiesShown((v) => !v)}>
              {copiesShown ? translate("Hide copies") : translate("Choose another copy…")}
            </button>
          ) : (
            newest && openFileLink
          )}
          {(others.length > 0 || newest) && <span aria-hidden="true"> · </span>}
          <button type="button" className="open-error-link" aria-expanded={detailsShown} onClick={() => setDetailsShown((v) => !v)}>
            {detailsShown ? translate("Hide details") : translate("Details")}
          </button>
        </div>

        {copiesShown && others.length > 0 && (
          <div className="open-error-copies">
            <ul>
              {others.map((c) => (
                <li key={c.path}>
                  <span>{formatWhen(c.when)}</span>
                  <button type="button" className="settings-button" disabled={busy} onClick={() => void restore(c.path)}>
                    {restoreLabel(c.path, translate("Restore"))}
                  </button>
                </li>
              ))}
            </ul>
            {openFileLink}
          </div>
        )}

        {detailsShown && (
          <div className="open-error-details">
            <p className="open-error-cause">{openErrorCause(error)}</p>
            <section aria-label={translate("Get help")}>
              <h3>{translate("Get help")}</h3>
              <div className="open-error-help">
                <button type="button" className="settings-button" onClick={() => void copyOpenErrorDetails(facts(), outcome)}>
                  {copied ? translate("Copied ✓") : translate("Copy details")}
                </button>
                {hasSupportForm() && (
                  <button type="button" className="settings-button" onClick={() => void reportOpenError(facts(), outcome)}>
                    {translate("Report it")}
                  </button>
                )}
              </div>
              <p className="open-error-hint">
                {hasSupportForm()
                  ? translate("Copies what went wrong, then the form takes it — or send it to {email}.", { email: supportAddress() })
                  : translate("Copies what went wrong, ready to send us so the fix is faster.")}
              </p>
            </section>
            {dataFolder !== null && (
              <section aria-label={translate("Where your data is")}>
                <h3>{translate("Where your data is")}</h3>
                <code className="open-error-path">{dataFolder}</code>
                <button type="button" className="settings-button" onClick={() => void openFolder()}>
                  {translate("Open folder")}
                </button>
              </section>
            )}
            <section aria-label={translate("Error message")}>
              <h3>{translate("Error message")}</h3>
              <pre className="open-error-text">{error}</pre>
            </section>
          </div>
        )}

        <footer>
          {problem && (
            <p className="open-error-problem" role="alert">
              {problem}
            </p>
          )}
          <button type="button" className="settings-button" disabled={busy} onClick={reload}>
            {translate("Try again")}
          </button>
        </footer>
      </div>
    </div>
  );
}
