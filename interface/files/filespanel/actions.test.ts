import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { makeCardSaves } from "../../catalogue/card";
import { loadTrackVersions, readTrack } from "../../catalogue/store";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { setProjectFile, writeTrackFiles } from "../storage";
import type { CardAsk } from "../scanmodel";
import { cardFileActions, type CardFileDeps } from "./actions";
import { monoWav } from "../../testing/wav";

// A mono 16-bit WAV of silence, `seconds` long.
const wav = (seconds: number, rate = 8000) => monoWav(seconds, rate);

const cat = useTestCatalog();
let dir = "";
beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-card-files-"));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const put = (content: Buffer | string, ...parts: string[]) => {
  const file = path.join(dir, ...parts);
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, content);
  return file;
};

function card(trackId: string, shown: { id: string }, extra: Partial<CardFileDeps> = {}) {
  const notices: string[] = [];
  let asks: CardAsk[] = [];
  const undo: string[] = [];
  const db = cat.db;
  const saves = makeCardSaves({
    db,
    toast: (t) => notices.push(t),
    schedule: (message) => void undo.push(message),
    shown: () => (shown.id === trackId ? { id: trackId, title: "Rain" } : null),
    changed: () => {},
  });
  const actions = cardFileActions({
    db,
    trackId,
    shownId: () => shown.id,
    run: saves.saveWithUndo,
    notice: (t) => notices.push(t),
    reload: () => {},
    setBusy: () => {},
    setAsks: (a) => {
      asks = a;
    },
    asks: () => asks,
    ...extra,
  });
  return { actions, notices, undo, asks: () => asks };
}

describe("reading a folder for the track", () => {
  it("links a folder that holds only a project and says so", async () => {
    const id = await addTrack(cat.db, { title: "Rain" });
    const project = put("project", "Music", "Rain", "Rain.als");
    const { actions, notices, undo } = card(id, { id });
    await actions.readFolderIntoTrack(path.dirname(project));
    expect(notices).toEqual(["Linked the project. No versions in this folder."]);
    expect((await readTrack(cat.db, id))?.projectFile).toBe(project);
    expect(undo).toHaveLength(1);
  });

  it("tells how many stored lengths two new versions replaced", async () => {
    const id = await addTrack(cat.db, { title: "Rain", durations: "1:00, 2:00, 3:00" });
    put(wav(5), "Music", "Rain", "Rain.wav");
    put(wav(7), "Music", "Rain", "Rain (Instrumental).wav");
    const { actions, notices } = card(id, { id });
    await actions.readFolderIntoTrack(path.join(dir, "Music", "Rain"));
    expect(notices).toEqual(["2 versions read. 3 previous lengths replaced."]);
    const rows = await loadTrackVersions(cat.db, id);
    expect(rows.filter((r) => r.kind === "version")).toHaveLength(2);
  });

  it("keeps a project chosen by hand in another folder through a rescan", async () => {
    const id = await addTrack(cat.db, { title: "Rain" });
    const mix = put(wav(5), "Music", "Rain", "Mixes", "Rain.wav");
    const chosen = put("project", "Elsewhere", "Old sessions", "Rain take 2.als");
    await writeTrackFiles(cat.db, id, {
      versionsFolder: path.dirname(mix),
      projectFolder: null,
      projectFile: null,
      stemsFolder: null,
      files: [{ path: mix, size: 1, durationSecs: 5, kind: "version" }],
    });
    await setProjectFile(cat.db, id, chosen);
    const { actions, notices } = card(id, { id });
    await actions.rescan();
    expect(notices[0]).toMatch(/^1 version read\./);
    const after = await readTrack(cat.db, id);
    expect(after?.projectFile).toBe(chosen);
    expect(after?.folderPath).toBe(path.dirname(mix));
  });

  it("writes nothing for either track when the card switches tracks while the folder is read", async () => {
    const first = await addTrack(cat.db, { title: "Rain" });
    const second = await addTrack(cat.db, { title: "Snow" });
    put(wav(5), "Music", "Rain", "Rain.wav");
    const shown = { id: first };
    const { actions, notices, undo } = card(first, shown);
    const reading = actions.readFolderIntoTrack(path.join(dir, "Music", "Rain"));
    shown.id = second;
    await reading;
    expect(notices).toEqual([]);
    expect(undo).toEqual([]);
    for (const id of [first, second]) {
      expect(await loadTrackVersions(cat.db, id)).toEqual([]);
      expect((await readTrack(cat.db, id))?.folderPath).toBeNull();
    }
  });

  it("says the folder could not be read when it is not there, and writes nothing", async () => {
    const id = await addTrack(cat.db, { title: "Rain" });
    const { actions, notices } = card(id, { id });
    await actions.readFolderIntoTrack(path.join(dir, "Nowhere"));
    expect(notices).toHaveLength(1);
    expect(notices[0]).toMatch(/Nowhere|isn’t there|not there/);
    expect(await loadTrackVersions(cat.db, id)).toEqual([]);
  });
});

describe("finding a track's missing files", () => {
  it("hands the chosen folder to the moved-folders search for a track with a folder, and reads it into a track without one", async () => {
    const moved = await addTrack(cat.db, { title: "Rain", folder_path: path.join(dir, "Old", "Rain"), files_state: "moved" });
    const loose = await addTrack(cat.db, { title: "Snow" });
    const folder = path.dirname(put(wav(1), "New", "Snow", "Snow.wav"));
    const handed: [string, string][] = [];
    const extra = { pickFolder: async () => folder, findMoved: (f: string, id: string) => (handed.push([f, id]), true) };

    await card(moved, { id: moved }, extra).actions.findMissing();
    expect(handed).toEqual([[folder, moved]]);
    expect(await loadTrackVersions(cat.db, moved)).toEqual([]);

    await card(loose, { id: loose }, extra).actions.findMissing();
    expect(handed).toHaveLength(1);
    expect((await loadTrackVersions(cat.db, loose)).map((v) => v.path)).toEqual([path.join(folder, "Snow.wav")]);
  });
});

describe("the card's other file changes", () => {
  it("detaches the files, keeps a hand-chosen project once and says so", async () => {
    const id = await addTrack(cat.db, { title: "Rain" });
    const mix = put(wav(5), "Music", "Rain", "Rain.wav");
    await writeTrackFiles(cat.db, id, {
      versionsFolder: path.dirname(mix),
      projectFolder: null,
      projectFile: null,
      stemsFolder: null,
      files: [{ path: mix, size: 1, durationSecs: 5, kind: "version" }],
    });
    await setProjectFile(cat.db, id, put("p", "Other", "Rain.als"));
    const { actions, notices } = card(id, { id });
    expect(await actions.detachTrackFiles()).toBe(true);
    expect(notices).toEqual(["Files detached. The project you chose stays. Detach again to remove it."]);
    expect(await loadTrackVersions(cat.db, id)).toEqual([]);
    expect(await actions.detachTrackFiles()).toBe(true);
    expect(notices[1]).toBe("Files detached. The lengths stay.");
    expect((await readTrack(cat.db, id))?.projectFile).toBeNull();
  });

  it("saves the lengths only when the trimmed text changed", async () => {
    const id = await addTrack(cat.db, { title: "Rain", durations: "2:49" });
    const { actions, undo } = card(id, { id });
    await actions.saveLengths(" 2:49 ", "2:49");
    expect(undo).toEqual([]);
    await actions.saveLengths("2:49, 3:10 ", "2:49");
    expect((await readTrack(cat.db, id))?.durations).toBe("2:49, 3:10");
    expect(undo).toHaveLength(1);
  });
});

describe("files dropped on the card", () => {
  it("leaves dropped folders out and says to drop one folder or files", async () => {
    const id = await addTrack(cat.db, { title: "Rain" });
    mkdirSync(path.join(dir, "A"));
    mkdirSync(path.join(dir, "B"));
    const { actions, notices, undo } = card(id, { id });
    await actions.takeDroppedFiles([path.join(dir, "A"), path.join(dir, "B")]);
    expect(notices).toEqual(["Drop one folder at a time, or files."]);
    expect(undo).toEqual([]);
  });

  it("adds named files as versions, sets a dropped project and asks about a file without the track's name", async () => {
    const id = await addTrack(cat.db, { title: "Rain" });
    const mix = put(wav(5), "Drop", "Rain final.wav");
    const stray = put(wav(3), "Drop", "idea 4.wav");
    const project = put("p", "Drop", "Rain.als");
    const { actions, notices, asks } = card(id, { id });
    await actions.takeDroppedFiles([mix, stray, project]);
    expect(notices).toEqual(["Added 1 file."]);
    expect((await readTrack(cat.db, id))?.projectFile).toBe(project);
    expect(asks()).toEqual([{ kind: "sound", files: [stray] }]);
    await actions.answerCardQuestion("add");
    expect(asks()).toEqual([]);
    expect(notices[1]).toBe("Added 1 file.");
    const rows = await loadTrackVersions(cat.db, id);
    expect(rows.map((r) => r.path).sort()).toEqual([mix, stray].sort());
    await actions.takeDroppedFiles([mix]);
    expect(notices[2]).toBe("This track has these files already.");
  });
});
