// The Files tab's lower sections: new project folders, the counts of tracks with files, and
// the footer that checks the folders now.

import { countText, currentLocale, translate, translatePlural } from "../../shell/texts";
import { folderDisplayName, pathCrumbs } from "../crumbs";
import { parentPath } from "../paths";
import type { Place } from "../storage";
import type { FilesCounts, FolderRow } from "./model";
import { cachedIndex, titledFolder, type NewFolder } from "./refresh";

export interface NewFoldersProps {
  fresh: number;
  folders: readonly NewFolder[];
  places: readonly Place[];
  open: boolean;
  adding: string | null;
  onToggle(): void;
  onReview(): void;
  onAdd(folder: NewFolder): void;
  onHide(folder: NewFolder): void;
}

export function NewFoldersSection(p: NewFoldersProps) {
  return (
    <section className="settings-block mf-new" aria-labelledby="mf-new-head">
      <h3 className="settings-block-title" id="mf-new-head">
        {translate("New in your music folders")}
      </h3>
      <p className="settings-hint">
        {translatePlural(p.fresh, "{n} folder has audio but no track in your catalog.", "{n} folders have audio but no track in your catalog.")}
      </p>
      <div className="mf-new-buttons">
        {p.folders.length > 0 && (
          <button type="button" className="mf-btn" aria-expanded={p.open} onClick={p.onToggle}>
            {p.open ? translate("Show less") : translate("Show the newest {n}", { n: p.folders.length })}
          </button>
        )}
        <button type="button" className="mf-btn" onClick={p.onReview}>
          {translate("Review…")}
        </button>
      </div>
      {p.open && p.folders.length > 0 && (
        <ul className="mf-new-list">
          {p.folders.map((f) => {
            const busy = p.adding !== null;
            const canAdd = cachedIndex(f.placePath) !== null;
            return (
              <li key={f.folder} className="mf-new-row">
                <div className="mf-row-main">
                  <span className="mf-new-title">{f.title}</span>
                  <span className="mf-row-line">{pathCrumbs(parentPath(titledFolder(f.folder, f.title, f.placePath)), p.places)}</span>
                </div>
                {canAdd && (
                  <button
                    type="button"
                    className="mf-btn"
                    title={translate("Add as a track in In progress")}
                    aria-label={translate("Add {name} to In progress", { name: f.title })}
                    aria-busy={busy}
                    disabled={busy}
                    onClick={() => p.onAdd(f)}
                  >
                    {p.adding === f.folder ? translate("Adding…") : translate("Add")}
                  </button>
                )}
                <button
                  type="button"
                  className="mf-btn"
                  title={translate("Hide it. It won’t show here again.")}
                  aria-label={translate("Hide {name}", { name: f.title })}
                  disabled={busy}
                  onClick={() => p.onHide(f)}
                >
                  {translate("Hide")}
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

const number = (n: number) => n.toLocaleString(currentLocale());

export function CountsSection({ counts, rows }: { counts: FilesCounts; rows: readonly FolderRow[] }) {
  const c = counts;
  // Absent drives are named as the status card names them: the drive's name, else the folder's.
  const absent = [...new Set(rows.filter((r) => r.state === "off" && !r.place.backupOf).map((r) => r.place.volumeName || folderDisplayName(r.place.path)))];
  const where = absent.length === 1 ? translate("“{name}”", { name: absent[0] }) : translate("drives that are not connected");
  const notes: string[] = [];
  if (c.offline > 0) notes.push(translate("Not counted: {tracks} on {where}.", { tracks: countText(c.offline, "track", "tracks"), where }));
  if (c.lost > 0) notes.push(translatePlural(c.lost, "Not counted: {n} track whose folder was not found.", "Not counted: {n} tracks whose folders were not found."));
  if (c.missing > 0) notes.push(translatePlural(c.missing, "{n} track has no files.", "{n} tracks have no files."));
  if (c.waiting > 0) notes.push(translatePlural(c.waiting, "{n} track in progress has no versions yet.", "{n} tracks in progress have no versions yet."));
  const label = translate("Tracks with files");
  return (
    <section className="settings-block mf-counts" aria-label={label}>
      <h3 className="settings-block-title">{translatePlural(c.total, "Of your {n} track", "Of your {n} tracks")}</h3>
      <dl className="mf-count-grid">
        {(
          [
            ["with versions", c.versions],
            ["with a project", c.projects],
            ["with stems", c.stems],
          ] as const
        ).map(([text, n]) => (
          <div key={text} className="mf-count-item">
            <dt>{translate(text)}</dt>
            <dd>{number(n)}</dd>
          </div>
        ))}
      </dl>
      {notes.map((n) => (
        <p key={n} className="mf-note">
          {n}
        </p>
      ))}
    </section>
  );
}

export interface FooterProps {
  checking: boolean;
  progress: string | null;
  checkedAgo: string | null;
  onCheck(): void;
}

export function CheckFooter(p: FooterProps) {
  return (
    <footer className="mf-footer">
      <button type="button" className="mf-btn" aria-disabled={p.checking} onClick={p.onCheck}>
        {p.checkedAgo === null ? translate("Check folders now") : translate("Check again")}
      </button>
      <span className="mf-footer-text" aria-live="polite">
        {p.checking ? (p.progress ?? translate("Checking…")) : p.checkedAgo !== null ? translate("Checked {ago}.", { ago: p.checkedAgo }) : ""}
      </span>
    </footer>
  );
}
