import { buildFindings } from "../findings";
import { pathKey } from "../paths";
import type { LinkedFile, LinkedTrack } from "../storage";
import { computeRereadChanges, rereadLine } from ".";

const music = "/home/u/Music";
const entry = (path: string) => ({ path, size: 4, mtime: 0, cloud: false });
function track(id: string, title: string, files: [string, boolean][], extra: Partial<LinkedTrack> = {}): LinkedTrack {
  const rows: LinkedFile[] = files.map(([path, manual], i) => ({ id: `${id}-${i}`, path, size: 4, file: null, kind: "version", kindManual: manual }));
  return {
    id,
    title,
    names: [title],
    catalogNo: null,
    year: null,
    folderPath: `${music}/${title}`,
    projectFolder: null,
    projectFile: null,
    projectFileManual: false,
    stemsFolder: null,
    filesState: "ok",
    files: rows,
    ...extra,
  };
}

// Two song folders with a render and a project each; Night Drive holds Ocean Tide's render.
const index = {
  root: music,
  audio: [entry(`${music}/Night Drive/Night Drive.wav`), entry(`${music}/Ocean Tide/Ocean Tide.wav`)],
  projects: [`${music}/Night Drive/Night Drive.als`, `${music}/Ocean Tide/Ocean Tide.als`],
  archives: [],
};
const indexed = new Set([...index.audio.map((a) => pathKey(a.path)), ...index.projects.map(pathKey)]);
const ocean = track("t2", "Ocean Tide", []);
const night = (manual: boolean, extra: Partial<LinkedTrack> = {}) =>
  track("t1", "Night Drive", [[`${music}/Night Drive/Night Drive.wav`, false], [`${music}/Ocean Tide/Ocean Tide.wav`, manual]], extra);

describe("reading linked tracks again", () => {
  it("another track's render comes off and the track's own project comes on", () => {
    const changes = computeRereadChanges([night(false), ocean], buildFindings([index]), indexed);
    expect(changes).toEqual([
      {
        trackId: "t1",
        versionsFolder: `${music}/Night Drive`,
        projectFolder: `${music}/Night Drive`,
        projectFile: `${music}/Night Drive/Night Drive.als`,
        stemsFolder: null,
        files: [{ path: `${music}/Night Drive/Night Drive.wav`, size: 4, durationSecs: null, kind: "version" }],
        added: 1,
        removed: 1,
      },
    ]);
    expect(rereadLine(changes)).toBe(
      "tunewell read your linked tracks again by the new rule. 1 track got files it was missing. 1 file that was not theirs came off.",
    );
  });

  it("a kind the user chose keeps its row, and a track whose folders moved is left alone", () => {
    const kept = computeRereadChanges([night(true), ocean], buildFindings([index]), indexed);
    expect(kept[0].files.map((f) => f.path)).toContain(`${music}/Ocean Tide/Ocean Tide.wav`);
    expect(computeRereadChanges([night(false, { filesState: "moved" }), ocean], buildFindings([index]), indexed)).toEqual([]);
  });
});
