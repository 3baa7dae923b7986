// Reading and applying against the real test host on folders made here.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import type { UndoAction } from "../../catalogue/changes";
import { setTransport, type Database, type Transport } from "../../shell/host";
import { addList, addTrack, useTestCatalog } from "../../testing/testCatalog";
import { isReadCut, placeIndexCache, resetDiskCacheForTests } from "../disk";
import { answersForPlace, applyAnswers, type Answers } from "../scanmodel";
import { addPlace, loadFileAnswers, loadPlaces, resetPlaceMovesForTests, setPlaceBackupOf } from "../storage";
import { AUDIO_SLICE, applyFound, type ApplyInput, type ListChoice } from "./applying";
import { readFound, type FoundRead } from "./reading";
import { monoWav } from "../../testing/wav";

const cat = useTestCatalog();
let dir = "";
let restore: Transport | null = null;
const cutRoots = new Set<string>();
const audioCalls: number[] = [];

beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-found-"));
  cutRoots.clear();
  audioCalls.length = 0;
  let inner: Transport | null = null;
  inner = setTransport({
    async request(cmd, args) {
      if (cmd === "read_audio") audioCalls.push((args.paths as unknown[]).length);
      const answer = await inner!.request(cmd, args);
      if (cmd === "index_place" && cutRoots.has(String(args.path))) return JSON.stringify({ ...JSON.parse(answer), incomplete: args.path });
      return answer;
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
});

// A mono 8 kHz 16-bit WAV file of the given seconds.
function wav(rel: string, seconds = 1): string {
  const p = path.join(dir, rel);
  mkdirSync(path.dirname(p), { recursive: true });
  writeFileSync(p, monoWav(seconds));
  return p;
}

const at = (...parts: string[]) => path.join(dir, ...parts);
const place = (p: string) => ({ path: p, volumeUuid: null, volumeName: null, volumeRoot: null });

async function read(db: Database, scope: "all" | "folder", folder?: string, tickNew?: boolean): Promise<FoundRead> {
  const r = await readFound({ db, scope, path: folder, tickNew }, () => {});
  if (!r) throw new Error("reading dropped");
  return r;
}

interface Applied {
  undo: UndoAction | null;
  redo: UndoAction | null;
  message: string | null;
  flashes: string[];
  done: { newIds: string[]; linked: number } | null;
}

async function apply(db: Database, r: FoundRead, answers: Answers, more: Partial<ApplyInput> = {}, list: ListChoice = { listId: null }) {
  const got: Applied = { undo: null, redo: null, message: null, flashes: [], done: null };
  const plan = applyAnswers(r.model, answers, (p) => r.sizes.get(p) ?? 0);
  const outcome = await applyFound({
    db,
    scope: "folder",
    plan,
    catalog: r.catalog,
    questions: r.model.questions,
    answers: answers.questions,
    pairs: r.pairs,
    pairAnswers: {},
    list,
    stage: "catalog",
    onScheduleUndo: (message, undo, _kind, options) => {
      got.message = message;
      got.undo = undo;
      got.redo = options?.redo ?? null;
    },
    onChanged: () => {},
    onDone: (d) => (got.done = d),
    onFlash: (t) => got.flashes.push(t),
    ...more,
  });
  return { ...got, outcome };
}

async function titles(db: Database): Promise<string[]> {
  return (await db.select<{ title: string }>("SELECT title FROM tracks ORDER BY title")).map((r) => r.title);
}

describe("reading", () => {
  it.each([
    ["no music folders", [] as string[], "Add a music folder first."],
    ["every music folder absent", ["Gone A", "Gone B"], "None of your music folders is connected."],
  ])("scope all with %s ends with its sentence", async (_, folders, sentence) => {
    for (const f of folders) await addPlace(cat.db, place(at(f)));
    await expect(readFound({ db: cat.db, scope: "all" }, () => {})).rejects.toThrow(sentence);
  });

  it("a ReadCut on the second of three music folders ends the reading with its message; the first was read", async () => {
    for (const name of ["One", "Two", "Three"]) {
      wav(`${name}/Song ${name}/Song ${name}.wav`);
      await addPlace(cat.db, place(at(name)));
    }
    cutRoots.add(at("Two"));
    const texts: string[] = [];
    const error = await readFound({ db: cat.db, scope: "all" }, (t) => texts.push(t)).catch((e: unknown) => e);
    expect(isReadCut(error)).toBe(true);
    expect((error as Error).message).toBe("Couldn’t finish reading “Two”. Connect the drive and try again.");
    expect(texts).toEqual(["Reading your music folders…", "Reading One…", "Reading Two…"]);
    // Nothing reaches the cache before matching starts.
    expect(placeIndexCache.entries().size).toBe(0);
  });

  it("a folder that isn't there ends with the folder sentence", async () => {
    await expect(read(cat.db, "folder", at("Nowhere"))).rejects.toThrow("Couldn’t read the folder. Check the drive is connected, then try again.");
  });

  it("scope all leaves a copy out of matching and lists an absent folder as not connected; scope folder matches the copy", async () => {
    wav("Main/Night Drive/Night Drive.wav");
    wav("Copy/Sunrise Glow/Sunrise Glow.wav");
    const main = await addPlace(cat.db, place(at("Main")));
    const copy = await addPlace(cat.db, place(at("Copy")));
    await addPlace(cat.db, place(at("Away")));
    await setPlaceBackupOf(cat.db, copy, main);
    const all = await read(cat.db, "all");
    expect(all.off).toEqual(["Away"]);
    expect(all.model.fresh.map((f) => f.title)).toEqual(["Night Drive"]);
    expect([...placeIndexCache.entries().keys()].sort()).toEqual([at("Copy"), at("Main")].sort());
    // Nothing was ticked from settings' review, with a ready track nowhere: a fresh catalogue
    // with only new tracks starts ticked.
    expect(all.ticked).toBe(true);
    const one = await read(cat.db, "folder", at("Copy"));
    expect(one.model.fresh.map((f) => f.title)).toEqual(["Sunrise Glow"]);
  });

  it("remembered out files are left out; new tracks start unticked in scope all when a track is ready", async () => {
    wav("M/Night Drive/Night Drive.wav");
    wav("M/Sunrise Glow/Sunrise Glow.wav");
    await addTrack(cat.db, { title: "Night Drive" });
    await addPlace(cat.db, place(at("M")));
    const r = await read(cat.db, "all");
    expect(r.model.ready.length).toBe(1);
    expect(r.ticked).toBe(false);
    expect(Object.values(r.answers.fresh).every((f) => !f.on)).toBe(true);
    const folder = await read(cat.db, "folder", at("M"));
    expect(folder.ticked).toBe(true);
    expect(folder.model.fresh.map((f) => f.title)).toEqual(["Sunrise Glow"]);
    await cat.db.execute("INSERT INTO file_answers (path, answer) VALUES (?, 'out')", [at("M/Sunrise Glow/Sunrise Glow.wav")]);
    expect((await read(cat.db, "folder", at("M"))).model.fresh).toEqual([]);
  });
});

describe("applying", () => {
  it("adds ticked tracks with their lengths, 200 paths per read, in one undo entry; the emptied name takes the found title", async () => {
    for (let i = 0; i < 3; i++) wav(`F/Song ${i}/Song ${i}.wav`, 2);
    for (let i = 0; i < 250; i++) wav(`F/Song 0/Song 0 alt ${i}.wav`);
    const r = await read(cat.db, "folder", at("F"));
    const answers = structuredClone(r.answers);
    const first = r.model.fresh.find((f) => f.title === "Song 1")!;
    answers.fresh[first.id].title = "  ";
    const got = await apply(cat.db, r, answers);
    expect(audioCalls.length).toBeGreaterThan(1);
    expect(audioCalls.every((n) => n <= AUDIO_SLICE)).toBe(true);
    expect(await titles(cat.db)).toEqual(["Song 0", "Song 1", "Song 2"]);
    expect(got.message).toBe("Added 3 tracks");
    expect(got.done?.newIds.length).toBe(3);
    const lengths = await cat.db.select<{ duration: string | null }>(
      "SELECT v.duration FROM track_versions v JOIN tracks t ON t.id = v.track_id WHERE t.title = 'Song 2'",
    );
    expect(lengths.map((l) => l.duration)).toEqual(["0:02"]);
    await got.undo!();
    expect(await titles(cat.db)).toEqual([]);
    await got.redo!();
    expect(await titles(cat.db)).toEqual(["Song 0", "Song 1", "Song 2"]);
  });

  it("a new list named like an existing one (case and blanks aside) uses that list, and undo leaves it", async () => {
    wav("F/Night Drive/Night Drive.wav");
    const existing = await addList(cat.db, "Library");
    const lists = await cat.db.select("SELECT * FROM lists ORDER BY id");
    const r = await read(cat.db, "folder", at("F"));
    const got = await apply(cat.db, r, r.answers, {}, { newName: "  library " });
    const rows = await cat.db.select<{ list_id: string }>("SELECT list_id FROM tracks");
    expect(rows).toEqual([{ list_id: existing }]);
    expect(await cat.db.select("SELECT * FROM lists ORDER BY id")).toEqual(lists);
    await got.undo!();
    expect(await cat.db.select("SELECT * FROM lists ORDER BY id")).toEqual(lists);
  });

  it("undo deletes a created list only when no track is left in it; redo brings the list back only when it is gone", async () => {
    wav("F/Night Drive/Night Drive.wav");
    const moved = await addTrack(cat.db, { title: "Older" });
    const r = await read(cat.db, "folder", at("F"));
    const first = await apply(cat.db, r, r.answers, {}, { newName: "Fresh" });
    const [{ id: listId }] = await cat.db.select<{ id: string }>("SELECT id FROM lists WHERE name = 'Fresh'");
    await cat.db.execute("UPDATE tracks SET list_id = ? WHERE id = ?", [listId, moved]);
    await first.undo!();
    expect(await titles(cat.db)).toEqual(["Older"]);
    expect(await cat.db.select("SELECT name FROM lists WHERE name = 'Fresh'")).toEqual([{ name: "Fresh" }]);
    await first.redo!();
    expect(await titles(cat.db)).toEqual(["Night Drive", "Older"]);

    // Without a track left the list goes, and redo puts it back before its tracks.
    await cat.db.execute("UPDATE tracks SET list_id = NULL WHERE id = ?", [moved]);
    await first.undo!();
    expect(await cat.db.select("SELECT name FROM lists WHERE name = 'Fresh'")).toEqual([]);
    await first.redo!();
    expect(await cat.db.select("SELECT name FROM lists WHERE name = 'Fresh'")).toEqual([{ name: "Fresh" }]);
    expect(await cat.db.select<{ list_id: string }>("SELECT list_id FROM tracks WHERE title = 'Night Drive'")).toEqual([{ list_id: listId }]);
  });

  it("a failure while linking the second of five tracks keeps the first, adds nothing, remembers nothing, and undo restores the first", async () => {
    const ids: string[] = [];
    for (const name of ["Alpha", "Bravo", "Charlie", "Delta", "Echo"]) {
      wav(`F/${name}/${name}.wav`);
      ids.push(await addTrack(cat.db, { title: name }));
    }
    wav("F/Newcomer/Newcomer.wav");
    const r = await read(cat.db, "folder", at("F"));
    expect(r.model.ready.length).toBe(5);
    const order = applyAnswers(r.model, r.answers, () => 0).link.map((l) => l.trackId);
    const second = order[1];
    const failing: Database = {
      ...cat.db,
      path: cat.db.path,
      select: (q, v) => cat.db.select(q, v),
      execute: async (q, v) => {
        if (/INTO track_versions/.test(q) && v?.includes(second)) throw new Error("disk full");
        return cat.db.execute(q, v);
      },
    } as Database;
    const got = await apply(failing, r, r.answers);
    const secondTitle = r.catalog.find((t) => t.id === second)!.title;
    expect(got.flashes).toEqual([`Stopped at “${secondTitle}”. Open the window again for the rest.`]);
    // The second track's folder was written before its files failed: its pair is kept too.
    expect(got.message).toBe("Linked files for 2 tracks");
    expect(await titles(cat.db)).not.toContain("Newcomer");
    expect(await loadFileAnswers(cat.db)).toEqual(new Map());
    const linked = async () =>
      (await cat.db.select<{ track_id: string }>("SELECT DISTINCT track_id FROM track_versions")).map((x) => x.track_id);
    expect(await linked()).toEqual([order[0]]);
    await got.undo!();
    expect(await linked()).toEqual([]);
  });

  it("a pair answered They are not copies is remembered and not asked again, also after undo; a pair answered with a folder marks the other a copy", async () => {
    for (const p of ["A", "B"]) for (const t of ["Night Drive", "Sunrise Glow"]) wav(`${p}/${t}/${t}.wav`);
    await addTrack(cat.db, { title: "Night Drive" });
    await addTrack(cat.db, { title: "Sunrise Glow" });
    const a = await addPlace(cat.db, place(at("A")));
    const b = await addPlace(cat.db, place(at("B")));
    const r = await read(cat.db, "all");
    expect(r.pairs.map((p) => [p.key, p.questions.length])).toEqual([[`places:${a}|${b}`, 2]]);
    const pair = r.pairs[0];

    // Chosen folder: every copy question answered inside it, the other folder becomes its copy.
    const given = answersForPlace(r.model, pair, at("A"));
    const chosen = await apply(cat.db, r, { ...r.answers, questions: given }, { scope: "all", pairAnswers: { [pair.key]: a } });
    expect(chosen.message).toBe("Linked files for 2 tracks");
    expect((await loadPlaces(cat.db)).map((p) => [p.id, p.backupOf])).toEqual([[a, null], [b, a]]);
    await chosen.undo!();
    expect((await loadPlaces(cat.db)).map((p) => p.backupOf)).toEqual([null, null]);

    const notCopies = await apply(cat.db, r, r.answers, { scope: "all", pairAnswers: { [pair.key]: null } });
    expect((await loadFileAnswers(cat.db)).get(pair.key)).toBe("not-copies");
    expect(notCopies.message).toBeNull();
    expect((await read(cat.db, "all")).pairs).toEqual([]);
  });

  it("applying links that change nothing writes no undo entry and says so", async () => {
    wav("F/Night Drive/Night Drive.wav");
    await addTrack(cat.db, { title: "Night Drive" });
    const r = await read(cat.db, "folder", at("F"));
    expect((await apply(cat.db, r, r.answers)).message).toBe("Linked files for 1 track");
    // The same plan once more leaves the track as it is.
    const got = await apply(cat.db, r, r.answers);
    expect(got.message).toBeNull();
    expect(got.flashes).toEqual(["Nothing changed. These tracks already had these files."]);
  });
});
