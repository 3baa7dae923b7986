// The rows of the found dialog's groups other than the questions: ready tracks, new tracks
// and project-only entries with their tick and name, tracks without files with their
// folder choice, and the reasons files are not music.

import { useEffect, useState, type ReactNode } from "react";
import { translate, translatePlural } from "../../shell/texts";
import { revealPath } from "../../services/backups";
import type { CrumbPlace } from "../crumbs";
import type { Finding, FindingFiles, SkippedFile, SkipReason } from "../findings";
import { baseName, parentPath } from "../paths";
import { shownFolder } from "../scanmodel";
import { formatCount, locationOf, trackName } from "./words";

const TICK_STEP_MS = 60;

function FolderGlyph() {
  return (
    <svg width="14" height="14" viewBox="0 0 16 16" aria-hidden="true">
      <path d="M2 4.5h4l1.5 1.5H14v6.5H2z" fill="none" stroke="currentColor" strokeWidth="1.3" strokeLinejoin="round" />
    </svg>
  );
}

export function ShowFolderButton({ folder, name, busy, onFlash }: { folder: string | null; name: string; busy: boolean; onFlash: (t: string) => void }) {
  if (folder === null) return null;
  return (
    <button
      type="button"
      className="found-icon-btn"
      title={translate("Show in File Explorer")}
      aria-label={translate("Show {name} in File Explorer", { name })}
      disabled={busy}
      onClick={() => void revealPath(folder).catch(() => onFlash(translate("That folder isn’t there any more.")))}
    >
      <FolderGlyph />
    </button>
  );
}

// "Project ✓ · Versions ✓ 3 · Stems None"; the ticks draw one after another.
export function RolesLine({ files }: { files: Pick<FindingFiles, "projectFile" | "versions" | "stems" | "masters"> }) {
  const roles: { label: string; on: boolean; count?: number }[] = [
    { label: translate("Project"), on: files.projectFile !== null },
    { label: translate("Versions"), on: files.versions.length > 0, count: files.versions.length },
    { label: translate("Stems"), on: files.stems.length > 0, count: files.stems.length },
  ];
  const masters = files.masters?.length ?? 0;
  if (masters > 0) roles.push({ label: translate("Upload masters"), on: true, count: masters });
  const [drawn, setDrawn] = useState(0);
  useEffect(() => {
    if (drawn >= roles.length) return;
    const t = setTimeout(() => setDrawn((d) => d + 1), TICK_STEP_MS);
    return () => clearTimeout(t);
  }, [drawn, roles.length]);
  return (
    <div className="found-roles">
      {roles.map((r, i) => (
        <span key={r.label} className={`found-role${r.on ? " is-on" : ""}`}>
          <span className="found-role-label">{r.label}</span>{" "}
          {r.on ? (
            <>
              <span className={`found-tick${i < drawn ? " is-drawn" : ""}`} aria-hidden="true">
                ✓
              </span>
              {r.count !== undefined && <span className="found-role-count">{formatCount(r.count)}</span>}
            </>
          ) : (
            <span className="found-role-none">{translate("None")}</span>
          )}
        </span>
      ))}
    </div>
  );
}

export function ReadyRow({ title, finding, files, busy, onFlash }: { title: string; finding: Finding; files: FindingFiles; busy: boolean; onFlash: (t: string) => void }) {
  const name = trackName(title);
  return (
    <div className="found-row">
      <div className="found-row-head">
        <span className="found-row-title">{name}</span>
        <ShowFolderButton folder={shownFolder(finding)} name={name} busy={busy} onFlash={onFlash} />
      </div>
      <RolesLine files={files} />
    </div>
  );
}

export function FreshRow({
  finding,
  files,
  entry,
  busy,
  onTick,
  onName,
  onFlash,
  children,
}: {
  finding: Finding;
  files: FindingFiles;
  entry: { on: boolean; title: string };
  busy: boolean;
  onTick: (on: boolean) => void;
  onName: (title: string) => void;
  onFlash: (t: string) => void;
  children?: ReactNode;
}) {
  const name = entry.title.trim() === "" ? trackName(finding.title) : entry.title;
  return (
    <div className={`found-row${entry.on ? " is-ticked" : ""}`}>
      <div className="found-row-head">
        <input type="checkbox" checked={entry.on} disabled={busy} aria-label={translate("Add {title}", { title: name })} onChange={(e) => onTick(e.target.checked)} />
        <input
          type="text"
          className="found-name"
          value={entry.title}
          disabled={busy}
          aria-label={translate("Name for the new track")}
          onChange={(e) => onName(e.target.value)}
        />
        <ShowFolderButton folder={shownFolder(finding)} name={name} busy={busy} onFlash={onFlash} />
      </div>
      <RolesLine files={files} />
      {children}
    </div>
  );
}

export interface NoFilesState {
  note?: string;
  candidate?: Finding;
}

export function NoFilesRow({
  title,
  catalogNo,
  year,
  chosen,
  state,
  reading,
  waiting,
  busy,
  onChoose,
  onLink,
}: {
  title: string;
  catalogNo: string | null | undefined;
  year: number | null | undefined;
  chosen: Finding | undefined;
  state: NoFilesState | undefined;
  reading: boolean;
  waiting: boolean;
  busy: boolean;
  onChoose: () => void;
  onLink: () => void;
}) {
  const name = trackName(title);
  const line = [name, catalogNo ? `#${catalogNo}` : "", year ? String(year) : ""].filter((p) => p !== "").join(" ");
  return (
    <div className="found-row">
      <div className="found-row-head">
        <span className="found-row-title">{line}</span>
        <button
          type="button"
          className="btn-quiet"
          disabled={busy || waiting}
          aria-label={chosen ? translate("Choose another folder for {title}", { title: name }) : translate("Choose a folder for {title}", { title: name })}
          onClick={onChoose}
        >
          {reading ? translate("Reading…") : chosen ? translate("Choose another…") : translate("Choose folder…")}
        </button>
      </div>
      {chosen && <RolesLine files={chosen.files} />}
      {state?.note && <p className="found-note">{state.note}</p>}
      {state?.candidate && (
        <button type="button" className="btn-accent" disabled={busy} onClick={onLink}>
          {translate("Link to this track")}
        </button>
      )}
    </div>
  );
}

const REASONS: { why: SkipReason; row: (n: number) => string; explain: () => string }[] = [
  { why: "library", row: (n) => translate("{n} sounds in sample libraries", { n: formatCount(n) }), explain: () => translate("Splice, Loopcloud, Sounds and Sample Library folders inside your projects.") },
  { why: "sample", row: (n) => translate("{n} sounds in project folders", { n: formatCount(n) }), explain: () => translate("Not named after any track in that folder: samples and recordings.") },
  { why: "take", row: (n) => translate("{n} recordings", { n: formatCount(n) }), explain: () => translate("Recorded takes and freeze files your DAW keeps beside the project.") },
  { why: "backup", row: (n) => translatePlural(n, "{n} backup", "{n} backups", { n: formatCount(n) }), explain: () => translate("Older copies of a project, kept by your DAW.") },
];

// Up to three examples from different folders.
function examples(skipped: readonly SkippedFile[], why: SkipReason): SkippedFile[] {
  const out: SkippedFile[] = [];
  const folders = new Set<string>();
  for (const s of skipped) {
    if (s.why !== why || folders.has(parentPath(s.path))) continue;
    folders.add(parentPath(s.path));
    out.push(s);
    if (out.length === 3) break;
  }
  return out;
}

export function NotMusicRows({ notMusic, duplicates, skipped, places }: { notMusic: Record<string, number>; duplicates: number; skipped: readonly SkippedFile[]; places: readonly CrumbPlace[] }) {
  return (
    <>
      {REASONS.filter((r) => (notMusic[r.why] ?? 0) > 0).map((r) => (
        <div key={r.why} className="found-row">
          <div className="found-row-title">{r.row(notMusic[r.why])}</div>
          <p className="found-note">{r.explain()}</p>
          <ul className="found-files">
            {examples(skipped, r.why).map((s) => (
              <li key={s.path}>
                <span className="found-where">{locationOf(s.path, places)}</span> {baseName(s.path)}
              </li>
            ))}
          </ul>
        </div>
      ))}
      {duplicates > 0 && (
        <div className="found-row">
          <div className="found-row-title">
            {formatCount(duplicates)} {translatePlural(duplicates, "Finder copy", "Finder copies")}
          </div>
          <p className="found-note">{translate("Files like “Night Drive copy.wav”: the same file twice, kept out of the versions.")}</p>
        </div>
      )}
      <p className="found-note">{translate("If one of them is a track after all, drop its folder on the track’s card.")}</p>
    </>
  );
}
