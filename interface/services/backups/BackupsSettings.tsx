// The Backups tab of the settings window: the last backup and "Back up now", the second
// folder, the list of copies with their restore, saving and opening a backup file, and
// where the catalogue lives. It reads when it opens and after each change it makes.

import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../../catalogue/changes";
import { checkpointCatalog, midWriteReason } from "../../catalogue/store";
import { lastPathPart, shortenPath } from "../../lib/helpers";
import type { Database } from "../../shell/host";
import { formatBytes, formatWhen, timeAgo, translate, translateParts } from "../../shell/texts";
import { noteAction } from "../diagnostics";
import { backupNowMessage } from "./backupNow";
import { CatalogRoutes } from "./CatalogRoutes";
import {
  chooseBackupFolder,
  exportDatabase,
  inspectCopy,
  listBackups,
  pickBackupFile,
  pickFolder,
  pickSaveFile,
  readDataInfo,
  relaunchApp,
  revealPath,
  stopBackupFolder,
  type BackupEntry,
  type DataInfo,
} from "./commands";
import { RestartNeeded, RestoreBackupConfirm, RestoredWithoutSafetyCopy } from "./RestoreDialogs";
import { restoreEntry } from "./restoreFlow";
import { deviceLabel, mergeBackupRows, type BackupRow } from "./rows";
import "./backups.css";

const ROWS_FOLDED = 5;

type Busy = null | "backup" | "folder" | "snapshot";

export interface BackupsSettingsProps {
  db: Database;
  onToast(text: string): void;
  // Switches to the Import & export tab; absent while that tab isn't there.
  onGoExchange?: () => void;
  relaunch?: () => Promise<unknown>;
}

// "tunewell-" and today's UTC date.
export function proposedBackupName(now: Date = new Date()): string {
  return `tunewell-${now.toISOString().slice(0, 10)}.db`;
}

export function BackupsSettings({ db, onToast, onGoExchange, relaunch = relaunchApp }: BackupsSettingsProps) {
  const [info, setInfo] = useState<DataInfo | null>(null);
  const [entries, setEntries] = useState<BackupEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [busy, setBusy] = useState<Busy>(null);
  const [confirming, setConfirming] = useState<BackupEntry | null>(null);
  const [restartReason, setRestartReason] = useState<string | null>(null);
  const [restoredUnsafe, setRestoredUnsafe] = useState(false);
  const [showAll, setShowAll] = useState(false);
  const busyRef = useRef<Busy>(null);
  const alive = useRef(true);

  // Reads both again; keeps what could be read, then fails with the first failure.
  const refresh = useCallback(async () => {
    const [i, e] = await Promise.allSettled([readDataInfo(), listBackups()]);
    if (alive.current && i.status === "fulfilled") setInfo(i.value);
    if (alive.current && e.status === "fulfilled") setEntries(e.value);
    if (i.status === "rejected") throw i.reason;
    if (e.status === "rejected") throw e.reason;
  }, []);

  useEffect(() => {
    alive.current = true;
    refresh()
      .catch((e) => alive.current && onToast(translate("Couldn’t read your backups: {err}", { err: errorText(e) })))
      .finally(() => alive.current && setLoading(false));
    return () => {
      alive.current = false;
    };
    // Read once when the tab opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // One action at a time; answers false when another one runs.
  const begin = (what: Exclude<Busy, null>) => {
    if (busyRef.current) return false;
    busyRef.current = what;
    setBusy(what);
    return true;
  };
  const end = () => {
    busyRef.current = null;
    if (alive.current) setBusy(null);
  };

  const backUpNow = async () => {
    if (busyRef.current) return;
    noteAction("pressed Back Up Now");
    begin("backup");
    try {
      onToast(await backupNowMessage(db, refresh));
    } finally {
      end();
    }
  };

  const chooseFolder = async () => {
    if (busyRef.current) return;
    let picked: string | null;
    try {
      picked = await pickFolder(translate("Where should the extra backups go?"));
    } catch (e) {
      onToast(translate("Couldn’t use that folder: {err}", { err: errorText(e) }));
      return;
    }
    if (!picked || !begin("folder")) return;
    try {
      const folded = await checkpointCatalog(db);
      await chooseBackupFolder(picked);
      await refresh();
      const folder = lastPathPart(picked);
      onToast(
        folded
          ? translate("Backups will also go to {folder}. One is there now.", { folder })
          : translate("Backups will also go to {folder}. The one there now was taken while {why}.", { folder, why: midWriteReason }),
      );
    } catch (e) {
      onToast(translate("Couldn’t use that folder: {err}", { err: errorText(e) }));
    } finally {
      end();
    }
  };

  const stopFolder = async () => {
    try {
      await stopBackupFolder();
      await refresh();
      onToast(translate("Extra backups stopped. Nothing already saved was deleted."));
    } catch (e) {
      onToast(translate("Couldn’t change that: {err}", { err: errorText(e) }));
    }
  };

  const saveBackup = async () => {
    if (busyRef.current) return;
    let dest: string | null;
    try {
      dest = await pickSaveFile(translate("Save a backup of the catalog"), proposedBackupName());
    } catch (e) {
      onToast(translate("Couldn’t save that backup: {err}", { err: errorText(e) }));
      return;
    }
    if (!dest || !begin("snapshot")) return;
    try {
      const folded = await checkpointCatalog(db);
      await exportDatabase(dest);
      onToast(
        folded
          ? translate("Backup saved. Bring it back with “Open a backup…”, here or on another computer.")
          : translate("Backup saved, but {why} — it may be missing the last minutes of work.", { why: midWriteReason }),
      );
    } catch (e) {
      onToast(translate("Couldn’t save that backup: {err}", { err: errorText(e) }));
    } finally {
      end();
    }
  };

  const openBackup = async () => {
    if (busyRef.current) return;
    try {
      const path = await pickBackupFile(translate("Open a backup of the catalog"));
      if (path) setConfirming(await inspectCopy(path));
    } catch (e) {
      onToast(translate("That file can’t be opened: {err}", { err: errorText(e) }));
    }
  };

  const reveal = (path: string) => void revealPath(path).catch(() => onToast(translate("That folder isn’t there any more.")));

  const restore = async (entry: BackupEntry) => {
    const outcome = await restoreEntry(db, entry, relaunch, () => setConfirming(null));
    if (outcome.kind === "restarting") return;
    setConfirming(null);
    if (outcome.kind === "untouched") onToast(outcome.notice);
    else if (outcome.kind === "restart-needed") setRestartReason(outcome.reason);
    else setRestoredUnsafe(true);
  };

  const restart = () => void relaunch().catch((e) => console.warn("restart failed:", e));

  const rows = mergeBackupRows(entries);
  const shownRows = showAll ? rows : rows.slice(0, ROWS_FOLDED);
  const folder = info?.folder ?? null;
  const last = info?.last_backup ?? null;

  const links = (
    <div className="backups-links">
      <button type="button" className="backups-link" disabled={busy === "snapshot"} onClick={() => void saveBackup()}>
        {busy === "snapshot" ? translate("Saving…") : translate("Save a backup…")}
      </button>
      <button type="button" className="backups-link" onClick={() => void openBackup()}>
        {translate("Open a backup…")}
      </button>
    </div>
  );

  return (
    <div className="backups-tab">
      <CatalogRoutes here="backup" go={onGoExchange} />

      <section className="settings-block">
        <h3 className="settings-block-title">{translate("Backups")}</h3>
        <p className="settings-hint">
          {last ? (
            <>
              {translateParts("Last backup {when}", { when: <strong key="when">{timeAgo(last.when)}</strong> })}
              {` · ${formatWhen(last.when)} · ${formatBytes(last.size)}`}
            </>
          ) : (
            info && translate("No backup yet. One is taken every time tunewell starts.")
          )}
        </p>
        {info?.launch_error && (
          <p className="backups-warning" role="note">
            {translate("There is no copy from this launch — the backup failed. Your catalog itself is fine.")}
            <br />
            {info.launch_error}
          </p>
        )}
        <button type="button" className="btn-accent" disabled={busy === "backup"} onClick={() => void backUpNow()}>
          {busy === "backup" ? translate("Backing up…") : translate("Back up now")}
        </button>
      </section>

      <section className="settings-block backups-destination">
        <span className="backups-folder-icon" aria-hidden="true">
          <svg width="18" height="18" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="1.8">
            <path d="M3 6.5A1.5 1.5 0 0 1 4.5 5H9l2 2h8.5A1.5 1.5 0 0 1 21 8.5v9a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 17.5z" />
          </svg>
        </span>
        <div className="backups-destination-text">
          <div className="setting-label">
            {folder ? (
              translateParts("Also saved to {path}", { path: <code key="path" title={folder}>{shortenPath(folder, 40)}</code> })
            ) : (
              translate("Backups stay on this computer only")
            )}
          </div>
          <div className="setting-desc">
            {folder
              ? translate("Every launch and every “Back up now” puts a backup here as well. The last 15 are kept in each place.")
              : translate(
                  "Point this at OneDrive, Dropbox or an external drive, and a backup goes there on every launch. A backup beside the catalog survives a mistake in the app — it does not survive losing the computer.",
                )}
          </div>
          {folder && info && !info.folder_ok && (
            <p className="backups-warning">{translate("That folder isn’t reachable right now — backups are staying on this computer.")}</p>
          )}
        </div>
        <div className="backups-destination-buttons">
          <button type="button" className="settings-button" disabled={busy === "folder"} onClick={() => void chooseFolder()}>
            {folder ? translate("Change…") : translate("Choose folder…")}
          </button>
          {folder && (
            <button type="button" className="settings-button" onClick={() => void stopFolder()}>
              {translate("Stop")}
            </button>
          )}
        </div>
      </section>

      {loading ? (
        <div className="backups-loading" aria-busy="true">
          <span className="backups-placeholder" />
          <span className="backups-placeholder" />
          <span className="backups-placeholder" />
          <p>{translate("Reading your backups…")}</p>
        </div>
      ) : rows.length > 0 ? (
        <section className="settings-block">
          <ul className="backups-list">
            {shownRows.map((row) => (
              <BackupRowView key={row.key} row={row} info={info} onRestore={() => setConfirming(row.source)} />
            ))}
          </ul>
          {rows.length > ROWS_FOLDED && (
            <button type="button" className="backups-link" onClick={() => setShowAll((v) => !v)}>
              {showAll ? translate("Show fewer") : translate("Show all {n}", { n: rows.length })}
            </button>
          )}
          {links}
          {info && (
            <button type="button" className="backups-link" onClick={() => reveal(info.backups_dir)}>
              {translate("Open the backups folder")}
            </button>
          )}
        </section>
      ) : (
        <section className="settings-block">
          <p className="settings-hint">
            {translate("No backups yet. One is saved automatically the next time tunewell starts — or take one now with the button above.")}
          </p>
          {links}
        </section>
      )}

      <section className="settings-block">
        <h3 className="settings-block-title">{translate("Where the catalog lives")}</h3>
        <div className="backups-catalog-row">
          <span className="setting-label">{translate("Catalog file")}</span>
          <code title={info?.db_path}>{info ? shortenPath(info.db_path) : "—"}</code>
          <span>{`· ${info ? formatBytes(info.db_size) : "—"}`}</span>
          <button type="button" className="settings-button" disabled={!info} onClick={() => info && reveal(info.db_path)}>
            {translate("Show")}
          </button>
        </div>
        <p className="settings-hint">{translate("One file, on this computer. Nothing about your catalog leaves it.")}</p>
      </section>

      {confirming && (
        <RestoreBackupConfirm entry={confirming} folder={folder} onCancel={() => setConfirming(null)} onConfirm={() => void restore(confirming)} />
      )}
      {restartReason !== null && <RestartNeeded reason={restartReason} onRestart={restart} />}
      {restoredUnsafe && <RestoredWithoutSafetyCopy onRestart={restart} />}
    </div>
  );
}

function placeLabel(row: BackupRow, folder: string | null): { text: string; title: string } {
  const names = row.places.map((p) => (p === "local" ? translate("This PC") : folder ?? translate("your folder")));
  const text =
    row.places.length > 1
      ? translate("Both places")
      : row.places[0] === "local"
        ? translate("This PC")
        : folder
          ? lastPathPart(folder)
          : translate("Folder");
  return { text, title: names.join(" · ") };
}

function BackupRowView({ row, info, onRestore }: { row: BackupRow; info: DataInfo | null; onRestore(): void }) {
  const from = deviceLabel(row.device, info?.device ?? "");
  const place = placeLabel(row, info?.folder ?? null);
  return (
    <li className={`backups-row${row.intact ? "" : " is-gone"}`}>
      <span className="backups-row-when">
        <strong>{timeAgo(row.when)}</strong> {formatWhen(row.when)}
        {from && ` · ${translate("from {name}", { name: from.another ? translate("another {name}", { name: from.name }) : from.name })}`}
      </span>
      {row.intact ? (
        <span className="backups-row-size">{formatBytes(row.size)}</span>
      ) : (
        <span className="backups-row-size" title={translate("The file is listed but its contents aren’t on this disk")}>
          {translate("not here")}
        </span>
      )}
      <span className="backups-row-place" title={place.title}>
        {place.text}
      </span>
      <button
        type="button"
        className="settings-button"
        disabled={!row.intact}
        title={row.intact ? undefined : translate("Nothing to restore from — the file isn’t on this disk")}
        onClick={onRestore}
      >
        {translate("Restore…")}
      </button>
    </li>
  );
}
