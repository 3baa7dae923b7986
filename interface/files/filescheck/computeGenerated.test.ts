// A generated catalogue of a few hundred tracks spread over every situation the check decides
// on (connected, moved and offline places, nested places, folders gone, drive letters that
// changed, rows known by name only, new, missing, changed, cloud and shared files, stems
// folders, project files), with its answer recorded in a file. The deciding step is written
// for speed; any rewrite of it must give this answer word for word.
import { createHash } from "node:crypto";

import type { DiskState, FileEntry } from "../disk";
import type { LinkedFile, LinkedTrack, Place } from "../storage";
import { computeFileChanges, computeFileChangesInSlices } from ".";

// A small seeded generator, so the catalogue is the same on every run.
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const WORDS = ["Amber", "Blue", "Cold", "Dawn", "Ember", "Frost", "Gold", "Haze", "Iron", "Jade", "Ünter", "Łódź"];
const LABELS = ["", " Alt", " Instrumental", " 30s", " Loop", " Extended"];

function place(id: string, path: string, uuid: string | null, root: string | null): Place {
  return { id, path, volumeUuid: uuid, volumeName: null, volumeRoot: root, addedAt: "", backupOf: null };
}

function generate(count: number, seed: number): { tracks: LinkedTrack[]; places: Place[]; disk: DiskState } {
  const rnd = random(seed);
  const pick = <T,>(xs: readonly T[]): T => xs[Math.floor(rnd() * xs.length)];
  const chance = (p: number) => rnd() < p;

  const places = [
    place("a", "/home/u/Music", null, "/"),
    place("a2", "/home/u/Music/Live", null, "/"),
    place("b", "/home/u/Gone", null, "/"),
    place("e", "/media/u/E/Music", "uE", "/media/u/E/"),
    place("g", "/media/u/G/Music", "uG", "/media/u/G/"),
    place("j", "/media/u/J/Songs", "uJ", "/media/u/J/"),
    place("x", "/media/u/X/Music", "uK", "/media/u/X/"),
  ];
  const volumes = [
    { uuid: "sys", root: "/" },
    { uuid: "uE", root: "/media/u/E/" },
    { uuid: "uG", root: "/media/u/H/" },
    { uuid: "uK", root: "/media/u/K/" },
  ];
  const exists = new Map<string, boolean>([
    ["/home/u/Music", true],
    ["/home/u/Music/Live", true],
    ["/home/u/Gone", false],
    ["/media/u/E/Music", true],
    ["/media/u/G/Music", false],
    ["/media/u/J/Songs", false],
    ["/media/u/X/Music", false],
  ]);
  const listings = new Map<string, FileEntry[]>();
  const remaps = new Map<string, FileEntry[]>();
  const list = (map: Map<string, FileEntry[]>, folder: string, e: FileEntry) => {
    const l = map.get(folder) ?? [];
    l.push(e);
    map.set(folder, l);
  };
  const homes = [
    "/home/u/Music",
    "/home/u/Music",
    "/home/u/Music/Live",
    "/HOME/u/music",
    "/home/u/Gone",
    "/media/u/E/Music",
    "/media/u/E/Music",
    "/media/u/G/Music",
    "/media/u/J/Songs",
    "/home/u/Other",
    "/media/u/X/Other",
    "/media/u/Y/Other",
  ];

  const titles: string[] = [];
  const tracks: LinkedTrack[] = [];
  let serial = 0;
  for (let i = 0; i < count; i++) {
    // Some titles repeat, so some files carry the names of two tracks.
    const title = i > 10 && chance(0.08) ? pick(titles) : `${pick(WORDS)} ${pick(WORDS)} ${i % 37}`;
    titles.push(title);
    const year = chance(0.3) ? 2000 + (i % 20) : null;
    const home = pick(homes);
    // Some tracks share a folder with the one before, so a file one of them links may be
    // named for the other.
    const shared = tracks.length > 0 && chance(0.06) ? tracks[tracks.length - 1].folderPath : null;
    const folder = shared ?? (year !== null && chance(0.5) ? `${home}/${year}/${title}` : `${home}/${title}`);
    const stemsFolder = chance(0.15) ? `${folder}/Stems` : null;
    const folderThere = !chance(0.1);
    const rows: LinkedFile[] = [];
    const files = 1 + Math.floor(rnd() * 5);
    for (let f = 0; f < files; f++) {
      const name = `${title}${LABELS[f]}.wav`;
      const kind = f === 0 ? "version" : pick(["version", "version", "version", "duplicate", "master"]);
      const sub = chance(0.1) ? "/Versions" : "";
      const path = chance(0.08) ? null : `${folder}${sub}/${name}`;
      rows.push({ id: `r${++serial}`, path, size: chance(0.05) ? null : 100 + f, file: path ? null : name, kind, kindManual: false });
    }
    if (stemsFolder) {
      rows.push({ id: `r${++serial}`, path: `${stemsFolder}/${title} Drums.wav`, size: 50, file: null, kind: "stem", kindManual: false });
    }
    const projectFile = chance(0.2) ? `${folder}/${title}.als` : null;
    const track: LinkedTrack = {
      id: `t${i}`,
      title,
      names: chance(0.1) ? [title, `${pick(WORDS)} Old ${i}`] : [title],
      catalogNo: chance(0.1) ? `KT-${i}` : null,
      year,
      folderPath: chance(0.03) ? null : folder,
      projectFolder: chance(0.05) ? "/home/u/Gone/Projects" : null,
      projectFile,
      projectFileManual: false,
      stemsFolder,
      filesState: pick(["ok", "ok", "ok", "moved", "offline", null]),
      files: rows,
    };
    tracks.push(track);

    exists.set(folder, folderThere);
    if (stemsFolder) exists.set(stemsFolder, folderThere && !chance(0.2));
    if (projectFile) exists.set(projectFile, chance(0.7));
    const seen = folderThere ? listings : home.includes("/X/") ? remaps : null;
    const at = (p: string) => (seen === remaps ? p.replace("/media/u/X/", "/media/u/K/") : p);
    if (!seen) continue;
    for (const row of rows) {
      const path = row.path ?? `${folder}/${row.file}`;
      if (chance(0.12)) continue;
      const size = chance(0.1) ? 999 : (row.size ?? 100);
      list(seen, at(row.path ? path.slice(0, path.lastIndexOf("/")) : folder), { path: at(path), size, mtime: 0, cloud: chance(0.05) });
    }
    const extra = (name: string) => list(seen, at(folder), { path: at(`${folder}/${name}`), size: 7, mtime: 0, cloud: chance(0.05) });
    if (chance(0.3)) extra(`${title} Radio Edit.wav`);
    if (chance(0.15)) extra(`${title} Bass.wav`);
    if (chance(0.1)) extra(`${pick(titles)} Remix.wav`);
    if (chance(0.1)) extra(`${title.toUpperCase()} LIVE.wav`);
    if (shared && chance(0.7)) extra(`${titles[titles.length - 2]} Dub.wav`);
    if (stemsFolder && chance(0.5)) list(seen, at(stemsFolder), { path: at(`${stemsFolder}/${title} Keys.wav`), size: 9, mtime: 0, cloud: false });
  }
  return { tracks, places, disk: { volumes, exists, listings, indexes: null, remaps } };
}

describe("a generated catalogue", () => {
  it("gets the recorded answer", async () => {
    const { tracks, places, disk } = generate(400, 7);
    const changes = computeFileChanges(tracks, places, disk);
    const kinds = new Set(changes.map((c) => c.kind));
    // The catalogue reaches every kind of change, so the record covers each.
    expect([...kinds].sort()).toEqual(["backfill", "files", "placeMoved", "relink", "state"]);
    await expect(JSON.stringify(changes, null, 1)).toMatchFileSnapshot("./computeGenerated.snap.json");
  });

  it("a larger one, decided over several slices, gets the recorded answer", () => {
    const { tracks, places, disk } = generate(3000, 11);
    const text = JSON.stringify(computeFileChanges(tracks, places, disk));
    // The answer runs to hundreds of kilobytes: its digest and size are what is recorded.
    const digest = createHash("sha256").update(text).digest("hex");
    expect({ length: text.length, digest }).toMatchSnapshot();
  });

  it("gets the same answer in slices, letting timers run between them", async () => {
    const { tracks, places, disk } = generate(400, 7);
    const expected = computeFileChanges(tracks, places, disk);
    let ticks = 0;
    const tick = () => {
      ticks++;
      timer = setTimeout(tick, 0);
    };
    let timer = setTimeout(tick, 0);
    // No time allowed per slice: it yields at every slice's end.
    const sliced = await computeFileChangesInSlices(tracks, places, disk, 0).then((answer) => ({ answer, ticks }));
    clearTimeout(timer);
    expect(sliced.answer).toEqual(expected);
    expect(sliced.ticks).toBeGreaterThan(1);
  });
});
