// The Files tab on folders made here, through the real test host; the folder dialog, the
// mount table and the drive of a path are the fakes.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { mkdirSync, mkdtempSync, renameSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import type { UndoAction } from "../../catalogue/changes";
import { deliverHostMessage, setTransport, type Transport } from "../../shell/host";
import { ConfirmProvider, useAskConfirm } from "../../shell/main/confirm";
import { SettingsView } from "../../shell/settings";
import "./index";
import { addTrack, failingDb, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { placeIndexCache, readPlaceIndex, resetDiskCacheForTests, type VolumeInfo } from "../disk";
import { resetFilesCheckForTests } from "../filescheck";
import { addPlace, loadPlaces, resetPlaceMovesForTests, setPlaceBackupOf } from "../storage";
import { MusicFoldersSettings, type MusicFoldersSettingsProps } from "./MusicFoldersSettings";
import { resetMusicFoldersMemoForTests } from "./refresh";

const cat = useTestCatalog();
let dir = "";
let restore: Transport | null = null;
let mounts: VolumeInfo[] = [];
// The drive `volume_of` answers for a path under each prefix; else the system drive.
let drives: { prefix: string; volume: VolumeInfo }[] = [];
let picks: (string | null)[] = [];
// Answers index_place in place of the host when set.
let indexPlace: ((root: string) => Promise<string>) | null = null;
let titles: string[] = [];

beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-mf-"));
  mounts = [{ uuid: "system", root: "/", name: "System" }];
  drives = [];
  picks = [];
  titles = [];
  indexPlace = null;
  let inner: Transport | null = null;
  inner = setTransport({
    async request(cmd, args) {
      if (cmd === "mounted_volumes") return JSON.stringify(mounts);
      if (cmd === "volume_of") {
        const p = String(args.path);
        return JSON.stringify(drives.find((d) => p.startsWith(d.prefix))?.volume ?? mounts[0]);
      }
      if (cmd === "index_place" && indexPlace) return indexPlace(String(args.path));
      if (cmd === "plugin:dialog|open") {
        titles.push(String(args.title));
        return JSON.stringify(picks.shift() ?? null);
      }
      return inner!.request(cmd, args);
    },
  });
  restore = inner;
});

afterEach(() => {
  if (restore) setTransport(restore);
  restore = null;
  rmSync(dir, { recursive: true, force: true });
  resetDiskCacheForTests();
  resetPlaceMovesForTests();
  resetFilesCheckForTests();
  resetMusicFoldersMemoForTests();
});

function file(rel: string, bytes = 64): string {
  const p = path.join(dir, rel);
  mkdirSync(path.dirname(p), { recursive: true });
  writeFileSync(p, Buffer.alloc(bytes));
  return p;
}
const folder = (rel: string) => {
  const p = path.join(dir, rel);
  mkdirSync(p, { recursive: true });
  return p;
};

interface Undo {
  msg: string;
  kind?: string;
  undo: UndoAction;
  redo?: UndoAction;
}

function show(more: Partial<MusicFoldersSettingsProps> = {}) {
  const calls = { flashes: [] as string[], undo: [] as Undo[], changed: 0, linkOpened: 0, missing: 0 };
  render(
    <ConfirmProvider>
      <MusicFoldersSettings
        db={cat.db}
        onFlash={(t) => calls.flashes.push(t)}
        onChanged={() => calls.changed++}
        onScheduleUndo={(msg, undo, kind, options) => calls.undo.push({ msg, undo, kind, redo: options?.redo })}
        openLink={false}
        onLinkOpened={() => calls.linkOpened++}
        onShowMissing={() => calls.missing++}
        {...more}
      />
    </ConfirmProvider>,
  );
  return calls;
}

const cardText = () => document.querySelector(".mf-card")?.textContent ?? "";
const rowTexts = () => [...document.querySelectorAll(".mf-row[data-place-id]")].map((r) => r.textContent);
const place = (p: string, more: { volumeUuid?: string | null; volumeName?: string | null; volumeRoot?: string | null } = {}) =>
  addPlace(cat.db, { path: p, volumeUuid: null, volumeName: null, volumeRoot: null, ...more });

async function linked(title: string, folderPath: string, files: string[], more: Record<string, string | number | null> = {}) {
  const id = await addTrack(cat.db, { title, folder_path: folderPath, files_state: "ok", ...more });
  for (const [i, f] of files.entries()) {
    await insertRow(cat.db, "track_versions", { id: `${id}-v${i}`, track_id: id, path: f, size: 64, kind: "version", sort_order: i });
  }
  return id;
}

describe("the Files tab without music folders", () => {
  it("asks for a folder and shows only the lede; no counts, new folders or footer", async () => {
    show();
    await screen.findByText("tunewell doesn’t know where your music is yet.");
    expect(screen.getByText("tunewell only reads these folders. It never moves, renames or deletes files.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Add folder…" })).toBeTruthy();
    expect(document.querySelector(".mf-list, .mf-new, .mf-counts, .mf-footer")).toBeNull();
  });
});

describe("adding a music folder", () => {
  it.each([
    ["the same path in other letter case", (music: string) => music.toUpperCase().replace(dir.toUpperCase(), dir), "That folder is already in the list."],
    ["the same path with the other slash", (music: string) => music.replace(/\//g, "\\"), "That folder is already in the list."],
    ["the same path with a trailing slash", (music: string) => `${music}/`, "That folder is already in the list."],
    ["a folder inside it", (music: string) => path.join(music, "Album"), "“Album” is inside “Music”, which is already in the list."],
  ])("%s is refused with a sentence", async (_name, pickOf, notice) => {
    const music = folder("Music");
    folder("Music/Album");
    await place(music);
    picks = [pickOf(music)];
    const calls = show();
    fireEvent.click(await screen.findByRole("button", { name: "Add folder…" }));
    await waitFor(() => expect(calls.flashes).toEqual([notice]));
    expect(titles).toEqual(["Choose a folder where your music lives"]);
    expect((await loadPlaces(cat.db)).length).toBe(1);
  });

  it("a folder of another drive at that path is named, and nothing is added", async () => {
    const usb = folder("usb/Music");
    await place(usb, { volumeUuid: "USB-1", volumeName: "USB", volumeRoot: path.join(dir, "usb") });
    mounts.push({ uuid: "OTHER", root: path.join(dir, "usb"), name: "Other" });
    drives = [{ prefix: path.join(dir, "usb"), volume: { uuid: "OTHER", root: path.join(dir, "usb"), name: "Other" } }];
    picks = [path.join(dir, "usb")];
    const calls = show();
    fireEvent.click(await screen.findByRole("button", { name: "Add folder…" }));
    await waitFor(() => expect(calls.flashes).toEqual(["“Music” of another drive is at that path. Remove it first."]));
    expect((await loadPlaces(cat.db)).length).toBe(1);
  });

  it("a folder holding a music folder is added with its drive, lists, and the found dialog reads it", async () => {
    file("All/Inner/Night Drive/Night Drive.wav");
    await place(path.join(dir, "All", "Inner"));
    picks = [path.join(dir, "All")];
    const calls = show();
    fireEvent.click(await screen.findByRole("button", { name: "Add folder…" }));
    await screen.findByRole("checkbox", { name: "Add Night Drive" });
    const places = await loadPlaces(cat.db);
    expect(places.map((p) => [path.basename(p.path), p.volumeUuid, p.volumeName])).toEqual([
      ["Inner", null, null],
      ["All", "system", "System"],
    ]);
    await waitFor(() => expect(rowTexts().length).toBe(2));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Add folder…" })));
    expect(calls.undo).toEqual([]);
  });
});

describe("the state of music folders", () => {
  it("a drive not plugged in is off and named in the card and the counts with its offline tracks", async () => {
    const usbRoot = path.join(dir, "media", "USB");
    await place(path.join(usbRoot, "Music"), { volumeUuid: "USB-1", volumeName: "USB", volumeRoot: usbRoot });
    await linked("Night Drive", path.join(usbRoot, "Music", "Night Drive"), [], { files_state: "offline" });
    const song = file("Here/Sunrise/Sunrise.wav");
    await place(path.join(dir, "Here"));
    await linked("Sunrise", path.dirname(song), [song]);
    show();
    await waitFor(() => expect(cardText()).toContain("“USB” is not connected."));
    expect(cardText()).toContain("tunewell can’t check the 1 track on it.");
    expect(rowTexts()[0]).toContain("Connect “USB” to check it.");
    expect(document.querySelector(".mf-crumb")!.textContent).toBe("USB › Music");
    expect(document.querySelector(".mf-dot")!.getAttribute("title")).toBe("Drive not connected");
    expect(document.querySelector(".mf-counts")!.textContent).toContain("Not counted: 1 track on “USB”.");
  });

  it("a drive that now sits where another music folder is shows where, and no Locate", async () => {
    const oldRoot = path.join(dir, "a");
    const newRoot = path.join(dir, "b");
    await place(path.join(oldRoot, "Music"), { volumeUuid: "USB-1", volumeName: "USB", volumeRoot: oldRoot });
    await place(path.join(newRoot, "Music"));
    folder("b/Music");
    mounts.push({ uuid: "USB-1", root: `${newRoot}/`, name: "USB" });
    show();
    await waitFor(() => expect(rowTexts()[0]).toContain(`Its drive is now ${newRoot}. Another music folder has that path.`));
    expect(screen.queryByRole("button", { name: /Locate/ })).toBeNull();
  });
});

describe("locating a moved or renamed group", () => {
  // Four music folders under "Music", each with one linked track, then "Music" renamed.
  async function renamedParent() {
    const names = ["A", "B", "C", "D"];
    for (const n of names) {
      const song = file(`Music/${n}/Song ${n}/Song ${n}.wav`);
      await place(path.join(dir, "Music", n), { volumeUuid: "system", volumeName: "System", volumeRoot: "/" });
      await linked(`Song ${n}`, path.dirname(song), [song], { files_state: "moved" });
    }
    renameSync(path.join(dir, "Music"), path.join(dir, "Moved"));
  }

  it("one group is named after the renamed parent; locating it moves every folder and its tracks, and undo puts them back", async () => {
    await renamedParent();
    const calls = show();
    await waitFor(() => expect(cardText()).toContain("“Music” was moved or renamed."));
    expect(cardText()).toContain("4 tracks in A, B and 2 other folders can’t be opened.");
    expect(rowTexts()[0]).toContain("The folder above it, “Music”, was moved or renamed.");
    picks = [path.join(dir, "Moved")];
    fireEvent.click(screen.getByRole("button", { name: "Locate “Music”…" }));
    await waitFor(() => expect(calls.undo.map((u) => u.msg)).toEqual(["“Music” found. 4 tracks follow"]));
    expect(titles).toEqual(["Where is “Music” now?"]);
    const moved = await cat.db.select<{ folder_path: string; files_state: string }>("SELECT folder_path, files_state FROM tracks ORDER BY title");
    expect(moved[0]).toEqual({ folder_path: path.join(dir, "Moved", "A", "Song A"), files_state: "ok" });
    expect((await loadPlaces(cat.db)).map((p) => path.relative(dir, p.path))).toEqual(["Moved/A", "Moved/B", "Moved/C", "Moved/D"]);
    await act(async () => calls.undo[0].undo());
    expect((await loadPlaces(cat.db)).map((p) => path.relative(dir, p.path))).toEqual(["Music/A", "Music/B", "Music/C", "Music/D"]);
    expect(await cat.db.select("SELECT DISTINCT files_state FROM tracks")).toEqual([{ files_state: "moved" }]);
    await act(async () => calls.undo[0].redo!());
    expect((await loadPlaces(cat.db)).map((p) => path.relative(dir, p.path))).toEqual(["Moved/A", "Moved/B", "Moved/C", "Moved/D"]);
  });

  it("locating into a folder holding only some moves those and names the rest", async () => {
    await renamedParent();
    folder("Part");
    renameSync(path.join(dir, "Moved", "A"), path.join(dir, "Part", "A"));
    renameSync(path.join(dir, "Moved", "B"), path.join(dir, "Part", "B"));
    const calls = show();
    await waitFor(() => expect(cardText()).toContain("“Music” was moved or renamed."));
    picks = [path.join(dir, "Part")];
    fireEvent.click(screen.getByRole("button", { name: "Locate “Music”…" }));
    await waitFor(() => expect(calls.flashes).toEqual(["2 folders were not in “Part”. Locate them on its own."]));
    expect(calls.undo.map((u) => u.msg)).toEqual(["“Music” found. 2 tracks follow"]);
    expect((await loadPlaces(cat.db)).map((p) => path.relative(dir, p.path))).toEqual(["Part/A", "Part/B", "Music/C", "Music/D"]);
    await act(async () => calls.undo[0].undo());
    expect((await loadPlaces(cat.db)).map((p) => path.relative(dir, p.path))).toEqual(["Music/A", "Music/B", "Music/C", "Music/D"]);
  });

  it.each([
    ["a folder without their tracks", "Empty", ["The tracks of “Music” are not in “Empty”. Choose the folder that holds them."]],
    ["the gone root itself", "Music", []],
  ])("choosing %s changes nothing", async (_name, chosen, flashes) => {
    await renamedParent();
    folder("Empty");
    const calls = show();
    await waitFor(() => expect(cardText()).toContain("“Music” was moved or renamed."));
    picks = [path.join(dir, chosen)];
    fireEvent.click(screen.getByRole("button", { name: "Locate “Music”…" }));
    await waitFor(() => expect(titles.length).toBe(1));
    await act(async () => new Promise((r) => setTimeout(r, 50)));
    expect(calls.flashes).toEqual(flashes);
    expect(calls.undo).toEqual([]);
    expect((await loadPlaces(cat.db)).map((p) => path.relative(dir, p.path))).toEqual(["Music/A", "Music/B", "Music/C", "Music/D"]);
  });

  it("onto another drive the folder takes that drive's serial and name; undo gives the old ones back", async () => {
    file("Old/Music/readme.txt");
    await place(path.join(dir, "Old", "Music"), { volumeUuid: "system", volumeName: "System", volumeRoot: "/" });
    renameSync(path.join(dir, "Old"), path.join(dir, "Gone"));
    folder("usb/Music");
    drives = [{ prefix: path.join(dir, "usb"), volume: { uuid: "USB-9", root: path.join(dir, "usb"), name: "Stick" } }];
    mounts.push({ uuid: "USB-9", root: path.join(dir, "usb"), name: "Stick" });
    const calls = show();
    await waitFor(() => expect(cardText()).toContain("was moved or renamed."));
    picks = [path.join(dir, "usb")];
    fireEvent.click(screen.getByRole("button", { name: "Locate “Old”…" }));
    await waitFor(() => expect(calls.undo.length).toBe(1));
    const [moved] = await loadPlaces(cat.db);
    expect([moved.path, moved.volumeUuid, moved.volumeName, moved.volumeRoot]).toEqual([path.join(dir, "usb", "Music"), "USB-9", "Stick", path.join(dir, "usb")]);
    await waitFor(() => expect(cardText()).not.toContain("moved or renamed"));
    await act(async () => calls.undo[0].undo());
    const [back] = await loadPlaces(cat.db);
    expect([back.path, back.volumeUuid, back.volumeName, back.volumeRoot]).toEqual([path.join(dir, "Old", "Music"), "system", "System", "/"]);
  });
});

describe("tracks whose folders moved", () => {
  // "Night Drive" linked inside the music folder, then its folder renamed there.
  async function renamedTrackFolder() {
    const music = folder("Music");
    const song = file("Music/Night Drive/Night Drive.wav");
    await place(music);
    await linked("Night Drive", path.dirname(song), [song], { files_state: "moved" });
    renameSync(path.join(music, "Night Drive"), path.join(music, "Night Drive (final)"));
    return music;
  }

  it("found in the cached index, the card offers to review them in the moved-folders dialog", async () => {
    const music = await renamedTrackFolder();
    placeIndexCache.update([await readPlaceIndex(music)]);
    show();
    await waitFor(() => expect(cardText()).toContain("Found the new folders of 1 track."));
    fireEvent.click(screen.getByRole("button", { name: "Review…" }));
    await screen.findByRole("heading", { name: "Moved folders" });
  });

  it("not found, Find them… asks where they are and opens the dialog on that folder", async () => {
    const music = await renamedTrackFolder();
    show();
    await waitFor(() => expect(cardText()).toContain("The folders of 1 track are not where they were."));
    expect(cardText()).toContain("tunewell can’t open some of its files.");
    picks = [music];
    fireEvent.click(screen.getByRole("button", { name: "Find them…" }));
    await screen.findByRole("heading", { name: "Moved folders" });
    expect(titles).toEqual(["Where are the moved folders?"]);
  });
});

describe("removing and the copy mark", () => {
  it("removing puts the focus on the list; undo puts it back at its old place with its drive and copy mark", async () => {
    const a = folder("A");
    const b = folder("B");
    const c = folder("C");
    await place(a);
    const bId = await place(b, { volumeUuid: "system", volumeName: "System", volumeRoot: "/" });
    await place(c);
    const aId = (await loadPlaces(cat.db))[0].id;
    await setPlaceBackupOf(cat.db, bId, aId);
    const calls = show();
    fireEvent.click(await screen.findByRole("button", { name: "Remove B" }));
    await waitFor(() => expect(calls.undo.map((u) => [u.msg, u.kind])).toEqual([["Removed “B” from music folders", "routine"]]));
    expect(document.activeElement).toBe(document.querySelector(".mf-list"));
    expect((await loadPlaces(cat.db)).map((p) => path.basename(p.path))).toEqual(["A", "C"]);
    await act(async () => calls.undo[0].undo());
    const back = await loadPlaces(cat.db);
    expect(back.map((p) => [path.basename(p.path), p.volumeUuid, p.backupOf])).toEqual([
      ["A", null, null],
      ["B", "system", aId],
      ["C", null, null],
    ]);
    await waitFor(() => expect(rowTexts().length).toBe(3));
    expect(rowTexts()[1]).toContain("A copy of “A”. Nothing is linked to it.");
    fireEvent.click(screen.getByRole("button", { name: "Not a copy" }));
    await waitFor(() => expect(calls.undo.map((u) => u.msg)).toContain("“B” is not a copy"));
    expect((await loadPlaces(cat.db))[1].backupOf).toBeNull();
  });
});

describe("a failed removal", () => {
  it("says so, keeps the folder and puts the focus back on its remove button", async () => {
    await place(folder("A"));
    const calls = show({ db: failingDb(cat.db, (q) => q.startsWith("DELETE FROM places")) });
    const remove = await screen.findByRole("button", { name: "Remove A" });
    fireEvent.click(remove);
    await waitFor(() => expect(calls.flashes).toEqual(["Couldn’t remove “A” from the list. Try again."]));
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Remove A" }));
    expect(calls.undo).toEqual([]);
    expect((await loadPlaces(cat.db)).length).toBe(1);
  });
});

describe("new project folders", () => {
  const old = (p: string) => utimesSync(p, new Date("2001-01-01"), new Date("2001-01-01"));
  // Rendered after the music folder was added.
  const later = (p: string) => utimesSync(p, new Date(Date.now() + 120_000), new Date(Date.now() + 120_000));

  async function cached(music: string) {
    placeIndexCache.update([await readPlaceIndex(music)]);
  }

  it("lists only folders newer than the music folder; hiding drops one at once and undo lists it again", async () => {
    const music = folder("Music");
    later(file("Music/Fresh Song/Fresh Song.wav"));
    old(file("Music/Old Song/Old Song.wav"));
    await place(music);
    await cached(music);
    const calls = show();
    await screen.findByText("2 folders have audio but no track in your catalog.");
    fireEvent.click(screen.getByRole("button", { name: "Show the newest 1" }));
    expect(screen.getByText("Fresh Song")).toBeTruthy();
    expect(screen.queryByText("Old Song")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Hide Fresh Song" }));
    expect(screen.queryByText("Fresh Song")).toBeNull();
    await waitFor(() => expect(calls.undo.map((u) => [u.msg, u.kind])).toEqual([["Hid “Fresh Song”", "routine"]]));
    expect(await cat.db.select("SELECT path FROM folder_inbox")).toEqual([{ path: path.join(music, "Fresh Song") }]);
    await act(async () => calls.undo[0].undo());
    await screen.findByText("Fresh Song");
  });

  it("adds one as an In progress track with its files; undo deletes it", async () => {
    const music = folder("Music");
    later(file("Music/Fresh Song/Fresh Song.wav"));
    await place(music);
    await cached(music);
    const calls = show();
    fireEvent.click(await screen.findByRole("button", { name: "Show the newest 1" }));
    fireEvent.click(screen.getByRole("button", { name: "Add Fresh Song to In progress" }));
    await waitFor(() => expect(calls.undo.map((u) => [u.msg, u.kind])).toEqual([["Added “Fresh Song” to In progress", "destructive"]]));
    const tracks = await cat.db.select<{ id: string; title: string; stage: string; folder_path: string }>("SELECT id, title, stage, folder_path FROM tracks");
    expect(tracks.map((t) => [t.title, t.stage, t.folder_path])).toEqual([["Fresh Song", "in_progress", path.join(music, "Fresh Song")]]);
    expect(await cat.db.select("SELECT path, kind FROM track_versions")).toEqual([{ path: path.join(music, "Fresh Song", "Fresh Song.wav"), kind: "version" }]);
    await waitFor(() => expect(screen.queryByText("Fresh Song")).toBeNull());
    await act(async () => calls.undo[0].undo());
    expect(await cat.db.select("SELECT id FROM tracks")).toEqual([]);
    await act(async () => calls.undo[0].redo!());
    expect((await cat.db.select("SELECT title FROM tracks")).length).toBe(1);
  });
});

describe("counts, link and checking", () => {
  it("with a cached index the card offers to link the loose tracks, and the row says how many", async () => {
    const music = folder("Music");
    file("Music/Night Drive/Night Drive.wav");
    file("Music/Sunrise/Sunrise.wav");
    await place(music);
    await addTrack(cat.db, { title: "Night Drive" });
    await addTrack(cat.db, { title: "Sunrise" });
    placeIndexCache.update([await readPlaceIndex(music)]);
    show();
    await waitFor(() => expect(cardText()).toContain("tunewell found files for all 2 tracks."));
    expect(rowTexts()[0]).toContain("2 tracks to link");
    const link = screen.getByRole("button", { name: "Link files for 2 tracks…" });
    link.focus();
    fireEvent.click(link);
    await screen.findByRole("heading", { name: "What tunewell found" });
    await screen.findByRole("button", { name: "Cancel" });
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(document.activeElement).toBe(screen.getByRole("button", { name: "Link files for 2 tracks…" })));
  });

  it("a link request opens the review of every music folder once and says it was taken", async () => {
    const music = folder("Music");
    file("Music/Night Drive/Night Drive.wav");
    await place(music);
    const calls = show({ openLink: true });
    await screen.findByRole("heading", { name: "What tunewell found" });
    expect(calls.linkOpened).toBe(1);
  });

  it("a link request without music folders is taken and opens nothing", async () => {
    const calls = show({ openLink: true });
    await screen.findByText("tunewell doesn’t know where your music is yet.");
    await waitFor(() => expect(calls.linkOpened).toBe(1));
    await act(async () => new Promise((r) => setTimeout(r, 50)));
    expect(screen.queryByRole("heading", { name: "What tunewell found" })).toBeNull();
  });

  it("counts tracks with files, notes the rest, and Show them asks for the tracks without files", async () => {
    const music = folder("Music");
    const song = file("Music/Night Drive/Night Drive.wav");
    await place(music);
    await linked("Night Drive", path.dirname(song), [song]);
    await addTrack(cat.db, { title: "Nothing" });
    await addTrack(cat.db, { title: "Later", stage: "in_progress" });
    const calls = show();
    await waitFor(() => expect(cardText()).toContain("1 of your 3 tracks has its files."));
    const counts = document.querySelector(".mf-counts")!.textContent;
    expect(counts).toContain("Of your 3 tracks");
    expect(counts).toContain("1 track has no files.");
    expect(counts).toContain("1 track in progress has no versions yet.");
    fireEvent.click(screen.getByRole("button", { name: "Show them" }));
    expect(calls.missing).toBe(1);
  });

  it("a check shows each folder's reading on the card and footer; a drive gone mid-read says so and the button is free again", async () => {
    const music = folder("Music");
    file("Music/Night Drive/Night Drive.wav");
    await place(music);
    let release!: () => void;
    const held = new Promise<void>((r) => (release = r));
    indexPlace = async (root) => {
      act(() => deliverHostMessage({ kind: "event", event: "place-index-progress", payload: { root, done: 12 } }));
      await held;
      return JSON.stringify({ root, audio: [], projects: [], archives: [], incomplete: root });
    };
    const calls = show();
    fireEvent.click(await screen.findByRole("button", { name: "Check folders now" }));
    await waitFor(() => expect(cardText()).toBe("Checking your music folders…Reading Music… 12 files"));
    expect(document.querySelector(".mf-footer-text")!.textContent).toBe("Reading Music… 12 files");
    release();
    await waitFor(() => expect(calls.flashes).toEqual(["Couldn’t finish reading “Music”. Connect the drive and try again."]));
    await waitFor(() => expect(document.querySelector(".mf-footer-text")!.textContent).toBe(""));
    expect(screen.getByRole("button", { name: "Check folders now" })).toBeTruthy();
  });

  it("Check folders now runs the check, then reads Checked just now. and Check again", async () => {
    const music = folder("Music");
    file("Music/Night Drive/Night Drive.wav");
    await place(music);
    const calls = show();
    fireEvent.click(await screen.findByRole("button", { name: "Check folders now" }));
    await screen.findByText("Checked just now.");
    expect(screen.getByRole("button", { name: "Check again" })).toBeTruthy();
    expect(calls.changed).toBeGreaterThan(0);
    expect(calls.flashes).toEqual([]);
  });
});

describe("the tab in the settings window", () => {
  function Settings(props: { linkRequest: number; onClose(): void; onLinkOpened(): void }) {
    const askConfirm = useAskConfirm();
    const nothing = () => {};
    return (
      <SettingsView
        db={cat.db}
        initialTab="files"
        onChanged={nothing}
        onFlash={nothing}
        onScheduleUndo={nothing}
        askConfirm={askConfirm}
        onImport={nothing}
        onScanFolder={nothing}
        onExport={nothing}
        onClear={nothing}
        onShowNoFiles={nothing}
        dataVersion={0}
        {...props}
      />
    );
  }

  it("a link request opens the review over the tab; Escape closes the review, not the window", async () => {
    const music = folder("Music");
    file("Music/Night Drive/Night Drive.wav");
    await place(music);
    const seen = { closed: 0, taken: 0 };
    render(
      <ConfirmProvider>
        <Settings linkRequest={1} onClose={() => seen.closed++} onLinkOpened={() => seen.taken++} />
      </ConfirmProvider>,
    );
    const heading = await screen.findByRole("heading", { name: "What tunewell found" });
    expect(seen.taken).toBe(1);
    await screen.findByRole("checkbox", { name: "Add Night Drive" });
    fireEvent.keyDown(heading, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("heading", { name: "What tunewell found" })).toBeNull());
    expect(seen.closed).toBe(0);
    expect(screen.getByRole("heading", { name: "Files", level: 2 })).toBeTruthy();
  });
});
