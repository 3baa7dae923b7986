// The track card's changes to one track's files: reading a folder for it, choosing its
// project, moving a file between versions and stems, removing a missing group, detaching,
// saving the lengths and marking stems. Every write goes through the card's change runner
// (one queued change, one undo entry); a step that finds the card showing another track by
// then writes nothing.

import { readTrack, setTrackDurations, setTrackStems } from "../../catalogue/store";
import { invoke, type Database } from "../../shell/host";
import { countText, translate, translatePlural } from "../../shell/texts";
import { pathsExist, placeIndexCache, readAudioFacts, readCutMessage, readPlaceIndex, type PlaceIndex } from "../disk";
import { findingsForFolder, type Finding, type FindingFiles } from "../findings";
import { fileKind, projectExtensions } from "../names";
import { baseName, parentPath, pathKey, samePath, trackTopFolder } from "../paths";
import { player } from "../player";
import { droppedFiles, fileRows, readTrackFolder, withoutLeftOut, type CardAsk, type ScanTrack } from "../scanmodel";
import {
  addTrackFiles,
  changeVersionKind,
  countReplacedLengths,
  lengthsOfVersions,
  loadFileAnswers,
  loadLinkedTracks,
  removeMissingFiles,
  saveFileAnswers,
  setProjectFile,
  unlinkTrackFiles,
  writeTrackFiles,
  type LinkedTrack,
  type TrackFile,
} from "../storage";
import { hasLinkedFiles, type RemovalRequest } from "./model";

// The card's change runner: snapshot, write, stamp, one undo entry; answers whether it wrote.
export type RunCardChange = (what: string, action: string, write: () => unknown, others?: readonly string[], loud?: boolean) => Promise<boolean>;

export interface CardFileDeps {
  db: Database;
  trackId: string;
  // The track the card shows now.
  shownId(): string | null;
  run: RunCardChange;
  notice(text: string): void;
  // Reload the card and tell the main window.
  reload(): void;
  setBusy(on: boolean): void;
  setAsks(asks: CardAsk[]): void;
  // The open asks as they stand now (the first is the one shown).
  asks(): CardAsk[];
  pickFolder?(title: string): Promise<string | null>;
  // The main window's search for moved folders in the chosen folder, with this track treated
  // as moved; answers whether it took the folder.
  findMoved?(folder: string, trackId: string): boolean;
  pickProjectFile?(): Promise<string | null>;
  log?(what: string, error: unknown): void;
}

export interface Keep {
  versionsFolder: string | null;
  projectFolder: string | null;
  projectFile: string | null;
}

// A dialog the system could not show counts as cancelled; the log says why.
const orNothing = (what: string) => (e: unknown): null => {
  console.warn(`${what} dialog:`, e);
  return null;
};
const folderDialog = (title: string) =>
  invoke<string | null>("plugin:dialog|open", { title, directory: true }).catch(orNothing("folder"));
const projectDialog = () =>
  invoke<string | null>("plugin:dialog|open", { multiple: false, filters: [{ name: "Project", extensions: [...projectExtensions] }] }).catch(orNothing("project file"));

// A path is a folder when it and its "." entry both exist.
export async function isFolder(path: string): Promise<boolean> {
  const sep = path.includes("\\") && !path.includes("/") ? "\\" : "/";
  const [whole, inside] = await pathsExist([path, `${path.replace(/[\\/]+$/, "")}${sep}.`]).catch(() => [false, false]);
  return whole === true && inside === true;
}

function scanTrack(t: LinkedTrack): ScanTrack {
  const files = t.files.map((f) => f.path).filter((p): p is string => !!p);
  return { id: t.id, title: t.title, names: t.names, catalogNo: t.catalogNo, year: t.year, folder: t.folderPath, files };
}

function shownName(folder: string): string {
  return baseName(folder) || folder;
}

export function linkedNotice(v: number, s: number, m: number, replaced: number): string {
  const versions = countText(v, "version", "versions");
  const stems = countText(s, "stem", "stems");
  let text =
    s > 0
      ? translate("{versions} and {stems} read.", { versions, stems })
      : v > 0
        ? translate("{versions} read.", { versions })
        : m > 0
          ? translate("Found {masters}.", { masters: countText(m, "upload master", "upload masters") })
          : translate("Linked the project. No versions in this folder.");
  if (replaced > 0) text += ` ${translatePlural(replaced, "{n} previous length replaced.", "{n} previous lengths replaced.", { n: replaced })}`;
  return text;
}

export function cardFileActions(deps: CardFileDeps) {
  const { db, trackId } = deps;
  const still = () => deps.shownId() === trackId;
  const log = (what: string, e: unknown) => (deps.log ? deps.log(what, e) : console.warn(`${what} —`, e));

  async function linkFolderFiles(files: FindingFiles, index: PlaceIndex | null, keep: Keep | null): Promise<boolean> {
    const timed = [...files.versions, ...files.stems].map((f) => f.path);
    const facts = timed.length > 0 ? await readAudioFacts(timed) : [];
    const secs = new Map<string, number | null>();
    // A cloud placeholder's length is unknown (null); a length that could not be read is left out.
    for (const f of facts) {
      if (f.cloud) secs.set(f.path, null);
      else if (f.duration_secs > 0) secs.set(f.path, f.duration_secs);
    }
    const rows: TrackFile[] = fileRows(files, secs);
    const [track, linked] = await Promise.all([readTrack(db, trackId), loadLinkedTracks(db)]);
    const own = linked.find((t) => t.id === trackId) ?? null;
    if (keep && own && index) {
      const cloud = new Set((index.cloud ?? []).map((f) => pathKey(f.path)));
      const have = new Set(rows.map((r) => pathKey(r.path)));
      for (const f of own.files) {
        if (!f.path || f.kind === "master" || !cloud.has(pathKey(f.path)) || have.has(pathKey(f.path))) continue;
        rows.push({ path: f.path, size: f.size, durationSecs: null, kind: f.kind, kindManual: f.kindManual, cloud: true });
      }
    }
    if (!still() || !track) return false;
    const names = own?.names.length ? own.names : [track.title];
    const oldLengths = track.durations ?? "";
    const newLengths = lengthsOfVersions(rows, names);
    const ok = await deps.run("versions", translate("Read the files from a folder"), () =>
      writeTrackFiles(db, trackId, {
        versionsFolder: files.versionsFolder,
        projectFolder: files.projectFolder,
        projectFile: files.projectFile,
        stemsFolder: files.stemsFolder,
        files: rows,
        updateDurations: true,
      }),
    );
    if (!ok) return false;
    deps.reload();
    void player.filesChanged(trackId);
    const count = (k: string) => rows.filter((r) => r.kind === k).length;
    deps.notice(linkedNotice(count("version"), count("stem"), count("master"), countReplacedLengths(oldLengths, newLengths)));
    return true;
  }

  async function readFolderIntoTrack(folder: string, keep: Keep | null = null): Promise<void> {
    deps.setBusy(true);
    try {
      const [track, linked, index] = await Promise.all([readTrack(db, trackId), loadLinkedTracks(db), readPlaceIndex(folder)]);
      if (!track) return;
      const answers = await loadFileAnswers(db).catch(() => new Map<string, string>());
      const others = [...placeIndexCache.entries().values()].filter((i) => !samePath(i.root, index.root));
      const scan = withoutLeftOut(findingsForFolder(index, others), answers);
      const own = linked.find((t) => t.id === trackId);
      const me: ScanTrack = own ? scanTrack(own) : { id: trackId, title: track.title, names: [track.title], catalogNo: null, year: null, folder: null, files: [] };
      const sizes = new Map(index.audio.map((f) => [pathKey(f.path), f.size]));
      const plan = readTrackFolder(scan, me, folder, (p) => sizes.get(pathKey(p)) ?? 0, linked.map(scanTrack));
      if (!still()) return;
      if (!plan.link) {
        const asks = plan.asks.map((a) => (a.kind === "renamed" ? { ...a, linkedTo: takenBy(a.finding, linked) } : a));
        if (asks.length > 0) deps.setAsks(asks);
        else deps.notice(translate("No audio files of this track in that folder."));
        return;
      }
      let files = plan.link.files;
      if (keep?.projectFile && !files.projectFile) {
        files = { ...files, projectFile: keep.projectFile, projectFolder: files.projectFolder ?? keep.projectFolder };
      }
      if (await linkFolderFiles(files, index, keep)) deps.setAsks(plan.asks);
    } catch (e) {
      log("read the track's folder", e);
      if (still()) deps.notice(readCutMessage(e) ?? translate("Couldn’t read “{name}”. Check the drive is connected, then try again.", { name: shownName(folder) }));
    } finally {
      deps.setBusy(false);
    }
  }

  // The title of another track that already holds the finding's folder or files.
  function takenBy(f: Finding, linked: readonly LinkedTrack[]): string | undefined {
    const folder = f.files.versionsFolder ?? f.files.projectFolder ?? f.files.stemsFolder;
    const paths = new Set([...f.files.versions, ...f.files.stems].map((x) => pathKey(x.path)));
    const other = linked.find(
      (t) =>
        t.id !== trackId &&
        ((folder && [t.folderPath, t.projectFolder, t.stemsFolder].some((x) => x && samePath(x, folder))) ||
          t.files.some((x) => x.path && paths.has(pathKey(x.path)))),
    );
    return other ? other.title.trim() || translate("Untitled") : undefined;
  }

  async function pickFolderIntoTrack(): Promise<void> {
    const folder = await (deps.pickFolder ?? folderDialog)("");
    if (folder && still()) await readFolderIntoTrack(folder);
  }

  async function findMissing(): Promise<void> {
    const folder = await (deps.pickFolder ?? folderDialog)(translate("Where are the files now?"));
    if (!folder || !still()) return;
    // The moved-folders finder follows a track's folder; a track with loose files only is
    // read from the folder as before.
    if (deps.findMoved) {
      const track = await readTrack(db, trackId).catch(() => null);
      if (!still()) return;
      if (track?.folderPath && deps.findMoved(folder, trackId)) return;
    }
    await readFolderIntoTrack(folder);
  }

  async function rescan(): Promise<void> {
    const track = await readTrack(db, trackId);
    if (!track || !still()) return;
    const folder = trackTopFolder(track);
    if (!folder) return;
    await readFolderIntoTrack(folder, { versionsFolder: track.folderPath, projectFolder: track.projectFolder, projectFile: track.projectFile });
  }

  async function useProjectFile(path: string): Promise<boolean> {
    const ok = await deps.run("project", translate("Chose the project file"), () => setProjectFile(db, trackId, path));
    if (ok) deps.reload();
    return ok;
  }

  async function chooseProjectFile(): Promise<void> {
    const path = await (deps.pickProjectFile ?? projectDialog)();
    if (path && still()) await useProjectFile(path);
  }

  async function moveFileKind(rowId: string, kind: "version" | "stem"): Promise<void> {
    const action = kind === "stem" ? translate("Moved a file to stems") : translate("Moved a file to versions");
    if (await deps.run("versions", action, () => changeVersionKind(db, trackId, rowId, kind))) {
      deps.reload();
      void player.filesChanged(trackId);
    }
  }

  async function removeMissingGroup(r: RemovalRequest): Promise<void> {
    const action = translate("Removed missing {what}", { what: translate(r.what).toLowerCase() });
    const ok = await deps.run(
      "versions",
      action,
      () => removeMissingFiles(db, trackId, { paths: r.paths ?? [], versionsFolder: r.versionsFolder, stemsFolder: r.stemsFolder, project: r.project, ok: r.last }),
      [],
      true,
    );
    if (ok) {
      deps.reload();
      void player.filesChanged(trackId);
    }
  }

  // Answers whether files were detached; `chosen` tells the notice a hand-chosen project stays.
  async function detachTrackFiles(): Promise<boolean> {
    const track = await readTrack(db, trackId);
    if (!track || !hasLinkedFiles(track) || !still()) return false;
    const chosen = track.projectFileManual && !!track.projectFile && !!track.folderPath;
    const ok = await deps.run("folder", translate("Detached the files"), () => unlinkTrackFiles(db, trackId));
    if (!ok) return false;
    deps.reload();
    player.detached(trackId);
    deps.notice(chosen ? translate("Files detached. The project you chose stays. Detach again to remove it.") : translate("Files detached. The lengths stay."));
    return true;
  }

  async function saveLengths(text: string, stored: string | null): Promise<void> {
    if (text.trim() === (stored ?? "").trim()) return;
    if (await deps.run("durations", translate("Changed the lengths"), () => setTrackDurations(db, trackId, text.trim()))) deps.reload();
  }

  // Answers whether the change was made; the caller puts the check back otherwise.
  async function toggleStems(on: boolean): Promise<boolean> {
    const ok = await deps.run("stems", on ? translate("Marked stems ready") : translate("Marked stems not ready"), () => setTrackStems(db, trackId, on));
    if (ok) deps.reload();
    return ok;
  }

  // Rows of files to add; masters get no length.
  async function addFilesToTrack(files: readonly { path: string; size: number; kind: string }[]): Promise<void> {
    const timed = files.filter((f) => f.kind !== "master").map((f) => f.path);
    const facts = timed.length > 0 ? await readAudioFacts(timed) : [];
    const secs = new Map(facts.map((f) => [f.path, f]));
    const rows: TrackFile[] = files.map((f) => {
      const fact = f.kind === "master" ? undefined : secs.get(f.path);
      return { path: f.path, size: f.size || fact?.size || 0, durationSecs: fact && !fact.cloud && fact.duration_secs > 0 ? fact.duration_secs : null, kind: f.kind, cloud: fact?.cloud };
    });
    if (!still()) return;
    let added = 0;
    const action = translate("Added {files}", { files: countText(rows.length, "file", "files") });
    const ok = await deps.run("versions", action, async () => {
      added = await addTrackFiles(db, trackId, rows);
    });
    if (!ok) return;
    deps.reload();
    void player.filesChanged(trackId);
    deps.notice(added > 0 ? translate("Added {files}.", { files: countText(added, "file", "files") }) : translate("This track has these files already."));
  }

  async function takeDroppedFiles(paths: readonly string[]): Promise<void> {
    const files = paths.filter((p) => fileKind(p) !== "folder");
    if (files.length === 0) {
      deps.notice(translate("Drop one folder at a time, or files."));
      return;
    }
    deps.setBusy(true);
    try {
      const [track, linked] = await Promise.all([readTrack(db, trackId), loadLinkedTracks(db)]);
      if (!track) return;
      const sizes = new Map<string, number>();
      const sounds = files.filter((p) => fileKind(p) === "sound");
      if (sounds.length > 0) for (const f of await readAudioFacts(sounds)) sizes.set(pathKey(f.path), f.size);
      const archiveFolders = [...new Set(files.filter((p) => fileKind(p) === "archive").map(parentPath))];
      for (const folder of archiveFolders) {
        const index = await readPlaceIndex(folder);
        for (const a of index.archives) sizes.set(pathKey(a.path), a.size);
      }
      const own = linked.find((t) => t.id === trackId);
      const me: ScanTrack = own ? scanTrack(own) : { id: trackId, title: track.title, names: [track.title], catalogNo: null, year: null, folder: null, files: [] };
      const plan = droppedFiles(files, me, track.projectFile);
      if (!still()) return;
      if (plan.project) await useProjectFile(plan.project);
      const sized = (list: string[], kind: string) => list.map((path) => ({ path, size: sizes.get(pathKey(path)) ?? 0, kind }));
      const rows = [...sized(plan.versions, "version"), ...sized(plan.stems, "stem"), ...sized(plan.masters, "master")];
      if (rows.length > 0) await addFilesToTrack(rows);
      if (still()) deps.setAsks(plan.asks);
    } catch (e) {
      log("files dropped on the card", e);
      if (still()) deps.notice(readCutMessage(e) ?? translate("Couldn’t read the files. Check the drive is connected, then try again."));
    } finally {
      deps.setBusy(false);
    }
  }

  // Acts on the first open ask; it leaves the list at once, the others stay.
  async function answerCardQuestion(answer: string): Promise<void> {
    const [ask, ...rest] = deps.asks();
    if (!ask) return;
    deps.setAsks(rest);
    const chosen =
      ask.kind === "several" ? (ask.options.find((o) => o.id === answer) ?? null) : ask.kind === "renamed" && answer === "link" ? ask.finding : null;
    deps.setBusy(true);
    try {
      if (chosen) {
        const [track] = await Promise.all([readTrack(db, trackId), loadLinkedTracks(db)]);
        if (!track || !still()) return;
        if (await linkFolderFiles(chosen.files, null, null)) {
          const sizes = new Map([...chosen.files.versions, ...chosen.files.stems].map((f) => [pathKey(f.path), f.size]));
          if (chosen.unnamed.length > 0) {
            const unnamed: CardAsk = { kind: "unnamed", files: chosen.unnamed.map((path) => ({ path, size: sizes.get(pathKey(path)) ?? 0 })) };
            deps.setAsks([unnamed, ...deps.asks()]);
          }
        }
      } else if ((ask.kind === "unnamed" || ask.kind === "sound") && answer === "add") {
        const files = ask.kind === "unnamed" ? ask.files.map((f) => ({ path: f.path, size: f.size, kind: "version" })) : ask.files.map((path) => ({ path, size: 0, kind: "version" }));
        await addFilesToTrack(files);
      } else if (ask.kind === "unnamed" && answer === "out") {
        await saveFileAnswers(db, ask.files.map((f) => f.path), "out");
      } else if (ask.kind === "project" && answer === "use") {
        await useProjectFile(ask.path);
      }
    } catch (e) {
      log("the card's question", e);
      if (still()) deps.notice(readCutMessage(e) ?? translate("Couldn’t read the files. Check the drive is connected, then try again."));
    } finally {
      deps.setBusy(false);
    }
  }

  return {
    addFilesToTrack,
    takeDroppedFiles,
    answerCardQuestion,
    readFolderIntoTrack,
    linkFolderFiles,
    pickFolderIntoTrack,
    findMissing,
    rescan,
    chooseProjectFile,
    useProjectFile,
    moveFileKind,
    removeMissingGroup,
    detachTrackFiles,
    saveLengths,
    toggleStems,
  };
}

export type CardFileActions = ReturnType<typeof cardFileActions>;
