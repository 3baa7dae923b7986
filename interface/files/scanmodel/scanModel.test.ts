import { describe, expect, it } from "vitest";
import type { Finding, FindingFiles, ScanFindings } from "../findings";
import {
  answersForPlace,
  applyAnswers,
  buildScanModel,
  droppedFiles,
  fileRows,
  findingForTrack,
  holdsNumberAndYear,
  initialAnswers,
  matchFindingsToTracks,
  oneFindingPerNumberedFolder,
  placePairs,
  readTrackFolder,
  withoutLeftOut,
  type Answers,
  type ScanTrack,
} from ".";
import { pathStyles } from "../../testing/pathStyles";

function track(id: string, title: string, more: Partial<ScanTrack> = {}): ScanTrack {
  return { id, title, names: [title], catalogNo: null, year: null, folder: null, files: [], ...more };
}

const noAnswers = (): Answers => ({ questions: {}, fresh: {}, chosen: {} });
const size = () => 7;

describe.each(pathStyles)("scan questions (%s)", (_, at) => {
  function finding(title: string, folder: string | null, versions: string[], more: Partial<FindingFiles> = {}, rest: Partial<Finding> = {}): Finding {
    const key = title.toLowerCase();
    return {
      id: `d:${key}`,
      title,
      from: "renders",
      files: {
        versionsFolder: folder === null ? null : at(folder),
        versions: versions.map((v) => ({ path: at(v), size: 5 })),
        stemsFolder: null,
        stems: [],
        projectFile: null,
        projectFolder: null,
        masters: [],
        sure: true,
        ...more,
      },
      unnamed: [],
      duplicates: [],
      draft: false,
      ...rest,
    };
  }
  const scanOf = (findings: Finding[], extra: Partial<ScanFindings> = {}): ScanFindings => ({ findings, skipped: [], stray: [], ...extra });

  it("a finding named as one track is ready; other findings are new songs", () => {
    const night = finding("Night Drive", "Night Drive", ["Night Drive/Night Drive.wav"]);
    const sunrise = finding("Sunrise", "Sunrise", ["Sunrise/Sunrise.wav"]);
    const tracks = [track("t1", "Night Drive"), track("t2", "Lost")];
    const model = buildScanModel(scanOf([night, sunrise]), tracks, "all");
    expect(model.ready).toEqual([{ trackId: "t1", finding: night }]);
    expect(model.fresh).toEqual([sunrise]);
    expect(model.none).toEqual(["t2"]);
    expect(model.questions).toEqual([]);
    expect(buildScanModel(scanOf([night, sunrise]), tracks, "folder").none).toEqual([]);
  });

  it.each([
    ["by title without blanks", "NightDrive", true],
    ["by a longer name its files carry", "Night Drive Forever", true],
  ])("a track is matched %s", (_, title, ready) => {
    const f = finding("Night Drive", "Night Drive", ["Night Drive/Night Drive Forever.wav"]);
    const model = buildScanModel(scanOf([f]), [track("t1", title)], "all");
    expect(model.ready.length === 1).toBe(ready);
  });

  it("two tracks of one name share one twins question", () => {
    const f = finding("Night Drive", "Night Drive", ["Night Drive/Night Drive.wav"]);
    const model = buildScanModel(scanOf([f]), [track("t1", "Night Drive"), track("t2", "Night Drive")], "all");
    expect(model.ready).toEqual([]);
    expect(model.questions).toEqual([{ kind: "twins", key: "twins:d:night drive", trackIds: ["t1", "t2"], finding: f }]);
  });

  it("a finding matched only by its other title is asked, not ready", () => {
    const f = finding("Artist - Night Drive (Remix)", "Remix", ["Remix/x.wav"]);
    const match = matchFindingsToTracks(scanOf([f]), [track("t1", "Night Drive")]);
    expect(match.tracks[0]).toMatchObject({ finding: null, asked: true, options: [f] });
    const model = buildScanModel(scanOf([f]), [track("t1", "Night Drive")], "all");
    expect(model.questions.map((q) => q.kind)).toEqual(["twins"]);
  });

  it("alternatives ask which folder; two places make it a question of copies", () => {
    const alt = { ...finding("x", "Copy/Night Drive", ["Copy/Night Drive/Night Drive.wav"]).files };
    const f = finding("Night Drive", "Night Drive", ["Night Drive/Night Drive.wav"], {
      sure: false,
      why: [{ kind: "twoPlaces", folder: at("Copy/Night Drive") }],
      alternatives: [alt],
    });
    const model = buildScanModel(scanOf([f]), [track("t1", "Night Drive")], "all");
    const q = model.questions[0];
    expect(q).toMatchObject({ kind: "folders", key: "folders:t1", why: "copies" });
    if (q.kind !== "folders") throw new Error("kind");
    expect(q.options.map((o) => o.id)).toEqual(["d:night drive", "d:night drive~1"]);
    const result = applyAnswers(model, { ...noAnswers(), questions: { "folders:t1": "d:night drive~1" } }, size);
    expect(result.link).toEqual([{ trackId: "t1", findingId: "d:night drive~1", files: alt }]);
    expect(applyAnswers(model, { ...noAnswers(), questions: { "folders:t1": "skip" } }, size).link).toEqual([]);
  });

  it.each([
    ["with the year in the path", "2021/12. Sunrise", true],
    ["without the year", "Old/12. Sunrise", false],
  ])("a renamed numbered folder is asked about %s", (_, folder, asked) => {
    const f = finding("Sunrise", folder, [`${folder}/Sunrise.wav`]);
    const t = track("t1", "Night Drive", { catalogNo: "12", year: 2021 });
    const model = buildScanModel(scanOf([f]), [t], "all");
    expect(model.questions.some((q) => q.key === "renamed:t1")).toBe(asked);
    expect(model.none).toEqual(asked ? [] : ["t1"]);
    if (asked) expect(initialAnswers(model, "folder").fresh[f.id].on).toBe(false);
  });

  it("a ready finding whose project's number differs from its folder's loses the project", () => {
    const f = finding("Night Drive", "13. Night Drive", ["13. Night Drive/Night Drive.wav"], {
      projectFile: at("13. Night Drive/12. Night Drive.als"),
      projectFolder: at("13. Night Drive"),
    });
    const model = buildScanModel(scanOf([f]), [track("t1", "Night Drive")], "all");
    expect(model.ready[0].finding.files.projectFile).toBeNull();
    expect(f.files.projectFile).toBe(at("13. Night Drive/12. Night Drive.als"));
    expect(model.questions).toEqual([
      { kind: "project", key: "project:t1", trackId: "t1", file: at("13. Night Drive/12. Night Drive.als"), why: "number", has: false, findingId: f.id },
    ]);
    const applied = applyAnswers(model, { ...noAnswers(), questions: { "project:t1": "use" } }, size);
    expect(applied.link[0].files.projectFile).toBe(at("13. Night Drive/12. Night Drive.als"));
    expect(applyAnswers(model, { ...noAnswers(), questions: { "project:t1": "leave" } }, size).link[0].files.projectFile).toBeNull();
  });

  it("a project one letter away from an unlinked track's name is offered to it", () => {
    const draft = finding("Nigt Drive", null, [], { projectFile: at("P/Nigt Drive.als"), projectFolder: at("P") }, { draft: true });
    const model = buildScanModel(scanOf([draft]), [track("t1", "Night Drive")], "all");
    expect(model.questions).toMatchObject([{ kind: "project", why: "letter", trackId: "t1", has: false, file: at("P/Nigt Drive.als") }]);
    expect(model.drafts).toEqual([]);
  });

  it("a project named by a date offers itself to the ready song rendered in its folder", () => {
    const ready = finding("Night Drive", "Work", ["Work/Night Drive.wav"]);
    const dated = finding("20240131", null, [], { projectFile: at("Work/20240131.als"), projectFolder: at("Work") }, { draft: true });
    const model = buildScanModel(scanOf([ready, dated]), [track("t1", "Night Drive")], "all");
    expect(model.questions).toMatchObject([{ kind: "project", why: "date", trackId: "t1", file: at("Work/20240131.als") }]);
  });

  it("a new song named after two tracks is a mashup", () => {
    const mash = finding("Night Drive x Sunrise Glow", "Mix", ["Mix/a.wav"]);
    const tracks = [track("t1", "Night Drive", { folder: at("ND") }), track("t2", "Sunrise Glow", { folder: at("SG") })];
    const model = buildScanModel(scanOf([mash]), tracks, "all");
    expect(model.questions).toEqual([{ kind: "mashup", key: `mashup:${mash.id}`, finding: mash, trackIds: ["t1", "t2"] }]);
    expect(model.fresh).toEqual([]);
    const newOne = applyAnswers(model, { ...noAnswers(), questions: { [`mashup:${mash.id}`]: "new" } }, size);
    expect(newOne.add).toMatchObject([{ title: "Night Drive x Sunrise Glow", folder: at("Mix") }]);
    const toTrack = applyAnswers(model, { ...noAnswers(), questions: { [`mashup:${mash.id}`]: "t2" } }, size);
    expect(toTrack.link).toMatchObject([{ trackId: "t2", files: { versions: [{ path: at("Mix/a.wav") }] } }]);
  });

  it("stray stems in a track's folder go to it; elsewhere they are asked about", () => {
    const files = [{ path: at("Night Drive/Stems/Kick.wav"), size: 3 }];
    const tracks = [track("t1", "Night Drive")];
    const direct = buildScanModel(scanOf([], { stray: [{ dir: at("Night Drive/Stems"), files }] }), tracks, "all");
    expect(direct.ready).toMatchObject([{ trackId: "t1", finding: { id: `stems:${at("Night Drive/Stems")}`, files: { stemsFolder: at("Night Drive/Stems"), stems: files } } }]);
    expect(direct.none).toEqual([]);
    const deeper = buildScanModel(scanOf([], { stray: [{ dir: at("Night Drive/Old/Stems"), files }] }), tracks, "all");
    expect(deeper.questions).toEqual([{ kind: "stems", key: `stems:${at("Night Drive/Old/Stems")}`, trackId: "t1", folder: at("Night Drive/Old/Stems"), files }]);
    const added = applyAnswers(deeper, { ...noAnswers(), questions: { [`stems:${at("Night Drive/Old/Stems")}`]: "add" } }, size);
    expect(added.link).toMatchObject([{ trackId: "t1", findingId: `stems:${at("Night Drive/Old/Stems")}`, files: { stems: files } }]);
  });

  it("unnamed files are asked about; added, they join the song or the linked track", () => {
    const f = finding("Night Drive", "Night Drive", ["Night Drive/Night Drive.wav"], {}, { unnamed: [at("Night Drive/Take 2.wav")] });
    const fresh = buildScanModel(scanOf([f]), [], "folder");
    expect(fresh.questions).toEqual([{ kind: "unnamed", key: `unnamed:${f.id}`, findingId: f.id, title: "Night Drive", files: [at("Night Drive/Take 2.wav")] }]);
    const answers = initialAnswers(fresh, "folder");
    answers.questions[`unnamed:${f.id}`] = "add";
    const result = applyAnswers(fresh, answers, size);
    expect(result.add[0].files.versions.map((v) => v.path)).toEqual([at("Night Drive/Night Drive.wav"), at("Night Drive/Take 2.wav")]);
    const linked = buildScanModel(scanOf([f]), [track("t1", "Night Drive", { folder: at("Night Drive"), files: [at("Night Drive/Night Drive.wav")] })], "all");
    expect(linked.questions).toMatchObject([{ kind: "unnamed", trackId: "t1", title: "Night Drive" }]);
    expect(applyAnswers(linked, { ...noAnswers(), questions: { [`unnamed:${f.id}`]: "add" } }, size).more).toEqual([
      { trackId: "t1", files: [{ path: at("Night Drive/Take 2.wav"), size: 7 }] },
    ]);
  });

  describe("pairs", () => {
    const pairScan = () =>
      scanOf(
        [
          finding("Midnight Run", null, [], { projectFile: at("W/Midnight Run.als"), projectFolder: at("W") }, { draft: true }),
        ],
        { pairs: [{ dir: at("W"), renders: [at("W/Midnight Run Idea.wav"), at("W/Ocean.wav")], projects: [at("W/Midnight Run.als")], proposed: [at("W/Midnight Run.als"), null] }] },
      );

    it.each([
      ["yes", 2],
      [`yes:${JSON.stringify([null, ""])}`, 1],
      ["yes:[1,", 0],
      ["yes:{}", 0],
      [`yes:${JSON.stringify([null])}`, 0],
      ["leave", 0],
    ])("the answer %s adds %i tracks", (answer, n) => {
      const model = buildScanModel(pairScan(), [track("t9", "Ocean")], "all");
      const q = model.questions.find((x) => x.kind === "pairs")!;
      expect(q).toMatchObject({ proposed: [at("W/Midnight Run.als"), ""], titles: ["Midnight Run Idea", "Ocean"], trackIds: [null, "t9"] });
      const result = applyAnswers(model, { ...noAnswers(), questions: { [q.key]: answer } }, size);
      expect(result.add.length + result.link.length).toBe(n);
    });

    it("a render linked to the track that bears its title", () => {
      const model = buildScanModel(pairScan(), [track("t9", "Ocean")], "all");
      const q = model.questions.find((x) => x.kind === "pairs")!;
      const result = applyAnswers(model, { ...noAnswers(), questions: { [q.key]: "yes" } }, size);
      expect(result.link).toEqual([
        {
          trackId: "t9",
          findingId: `pair:${at("W/Ocean.wav")}`,
          files: { versionsFolder: at("W"), versions: [{ path: at("W/Ocean.wav"), size: 7 }], stemsFolder: null, stems: [], projectFile: null, projectFolder: null, masters: [], sure: true },
        },
      ]);
      expect(result.add).toMatchObject([{ title: "Midnight Run Idea", files: { projectFile: at("W/Midnight Run.als") } }]);
    });
  });

  it("ticked drafts and new songs become new tracks with their edited titles", () => {
    const draft = finding("Sunrise (120 BPM)", null, [], { projectFile: at("S/Sunrise (120 BPM).als") }, { draft: true, id: "d:sunrise" });
    const song = finding("Night Drive", "Night Drive", ["Night Drive/Night Drive.wav"]);
    const model = buildScanModel(scanOf([draft, song]), [], "all");
    expect(model.drafts).toEqual([draft]);
    const answers = initialAnswers(model, "all");
    expect(answers.fresh).toEqual({ [song.id]: { on: false, title: "Night Drive" }, "d:sunrise": { on: false, title: "Sunrise" } });
    answers.fresh["d:sunrise"] = { on: true, title: " " };
    answers.fresh[song.id] = { on: true, title: "Night Drive (Edit)" };
    expect(applyAnswers(model, answers, size).add).toMatchObject([
      { findingId: "d:sunrise", title: "Sunrise", folder: at("S"), files: { projectFolder: at("S") } },
      { findingId: song.id, title: "Night Drive (Edit)", folder: at("Night Drive") },
    ]);
  });

  it("pairs of places answer their copies questions by place", () => {
    const places = [
      { id: "p1", path: at("A") },
      { id: "p2", path: at("B") },
    ];
    const twoPlaces = (title: string) => {
      const f = finding(title, `B/${title}`, [`B/${title}/${title}.wav`], {
        sure: false,
        why: [{ kind: "twoPlaces", folder: at(`A/${title}`) }],
        alternatives: [finding(title, `A/${title}`, [`A/${title}/${title}.wav`]).files],
      });
      return f;
    };
    const scan = scanOf([twoPlaces("Night Drive"), twoPlaces("Sunrise Glow"), finding("Ocean", "A/Ocean", ["A/Ocean/Ocean.wav"])]);
    const model = buildScanModel(scan, [track("t1", "Night Drive"), track("t2", "Sunrise Glow")], "all");
    const pairs = placePairs(model, places, [at("B/Old")]);
    expect(pairs).toEqual([{ key: "places:p1|p2", a: "p1", b: "p2", questions: ["folders:t1", "folders:t2"], aOwn: 1, bOwn: 1 }]);
    expect(placePairs(model, places, [], 3)).toEqual([]);
    expect(answersForPlace(model, pairs[0], at("A"))).toEqual({ "folders:t1": "d:night drive~1", "folders:t2": "d:sunrise glow~1" });
    expect(answersForPlace(model, pairs[0], at("B"))).toEqual({ "folders:t1": "d:night drive", "folders:t2": "d:sunrise glow" });
  });

  it("shared projects are asked about, and used, fill the findings without one", () => {
    const a = finding("Night Drive", "P/Night Drive", ["P/Night Drive/Night Drive.wav"]);
    const b = finding("Sunrise Glow", "P/Sunrise Glow", ["P/Sunrise Glow/Sunrise Glow.wav"]);
    const scan = scanOf([a, b], { shared: [{ file: at("P/Both.als"), findings: [a.id, b.id] }] });
    const model = buildScanModel(scan, [track("t1", "Night drive")], "all");
    const q = model.questions.find((x) => x.kind === "shared")!;
    expect(q).toEqual({ kind: "shared", key: `shared:${at("P/Both.als")}`, file: at("P/Both.als"), findingIds: [a.id, b.id], titles: ["Night drive", "Sunrise Glow"] });
    const answers = initialAnswers(model, "folder");
    answers.questions[q.key] = "use";
    const result = applyAnswers(model, answers, size);
    expect(result.link[0].files.projectFile).toBe(at("P/Both.als"));
    expect(result.add[0].files.projectFile).toBe(at("P/Both.als"));
  });

  it.each([
    ["a project answered out, with versions left", [at("N/Night Drive.als")], 1],
    ["the project and the only version out", [at("N/Night Drive.als"), at("N/Night Drive.wav")], 0],
  ])("withoutLeftOut: %s", (_, out, kept) => {
    const f = finding("Night Drive", "N", ["N/Night Drive.wav"], { projectFile: at("N/Night Drive.als") });
    const scan = scanOf([f], { stray: [{ dir: at("S"), files: [{ path: at("S/k.wav"), size: 1 }] }] });
    const answers = new Map(out.map((p) => [p, "out"]));
    answers.set(at("S/k.wav"), "out");
    const result = withoutLeftOut(scan, answers);
    expect(result.findings).toHaveLength(kept);
    if (kept) expect(result.findings[0].files.projectFile).toBeNull();
    expect(result.stray).toEqual([]);
    expect(withoutLeftOut(scan, new Map())).toBe(scan);
  });

  it("holdsNumberAndYear and one finding per numbered folder", () => {
    expect(holdsNumberAndYear({ catalogNo: "12", year: 2021 }, at("2021/12. Night Drive"))).toBe(true);
    expect(holdsNumberAndYear({ catalogNo: "12", year: 2021 }, at("2020/12. Night Drive"))).toBe(false);
    expect(holdsNumberAndYear({ catalogNo: null, year: 2021 }, at("2021/12. Night Drive"))).toBe(false);
    const top = finding("A", "12. Night Drive", ["12. Night Drive/a.wav"]);
    const inner = finding("B", "12. Night Drive/Renders", ["12. Night Drive/Renders/b.wav", "12. Night Drive/Renders/c.wav"]);
    expect(oneFindingPerNumberedFolder([inner, top])).toEqual([top]);
  });

  it("fileRows gives each kind its row; no length marks a cloud placeholder", () => {
    const files = {
      ...finding("N", "N", ["N/a.wav", "N/b.wav"]).files,
      stems: [{ path: at("N/s.wav"), size: 2 }],
      masters: [{ path: at("N/m.zip"), size: 3 }],
      copies: [{ path: at("N/a copy.wav"), size: 4 }],
    };
    const rows = fileRows(files, new Map([[at("N/a.wav"), 61.5], [at("N/b.wav"), null]]));
    expect(rows).toEqual([
      { path: at("N/a.wav"), size: 5, durationSecs: 61.5, kind: "version", cloud: false },
      { path: at("N/b.wav"), size: 5, durationSecs: null, kind: "version", cloud: true },
      { path: at("N/s.wav"), size: 2, durationSecs: null, kind: "stem", cloud: false },
      { path: at("N/m.zip"), size: 3, durationSecs: null, kind: "master" },
      { path: at("N/a copy.wav"), size: 4, durationSecs: null, kind: "duplicate" },
    ]);
  });

  describe("a track's own folder", () => {
    const t = track("t1", "Night Drive");
    it.each([
      ["Untitled 3", true, false],
      ["Beat", true, false],
      ["Sunrise", false, true],
    ])("a folder holding only ‘%s’", (title, linked, asked) => {
      const only = finding(title, "X", ["X/a.wav"]);
      expect(findingForTrack(scanOf([only]), t)).toEqual({ finding: linked ? only : null, asked });
    });

    it("links the track's finding, borrowing a dated project, and asks about unnamed files", () => {
      const f = finding("Night Drive", "N", ["N/Night Drive.wav"], {}, { unnamed: [at("N/x.wav")] });
      const dated = finding("20240101", null, [], { projectFile: at("N/20240101.als") }, { draft: true });
      const { link, asks } = readTrackFolder(scanOf([f, dated]), t, at("N"), size, [t]);
      expect(link?.files.projectFile).toBe(at("N/20240101.als"));
      expect(link?.files.projectFolder).toBe(at("N"));
      expect(asks).toEqual([{ kind: "unnamed", files: [{ path: at("N/x.wav"), size: 7 }] }]);
    });

    it.each([
      ["several songs", ["Sunrise", "Ocean"], "several"],
      ["one song of another name", ["Sunrise"], "renamed"],
      ["another track's song only", ["Lost"], "taken"],
      ["one song and another track's", ["Sunrise", "Lost"], "several"],
    ])("%s: asks %s", (_, titles, kind) => {
      const scan = scanOf(titles.map((x) => finding(x, x, [`${x}/a.wav`])));
      const lost = track("t2", "Lost");
      const { link, asks } = readTrackFolder(scan, t, at("F"), size, [t, lost]);
      expect(link).toBeNull();
      expect(asks.map((a) => a.kind)).toEqual(titles.length === 1 && titles[0] === "Sunrise" ? ["renamed"] : [kind]);
      if (kind === "taken") expect(asks[0]).toEqual({ kind: "taken", folder: at("F"), title: "Lost" });
    });

    it("a folder of stems alone links them", () => {
      const files = [{ path: at("Night Drive/Stems/k.wav"), size: 1 }];
      const { link } = readTrackFolder(scanOf([], { stray: [{ dir: at("Night Drive/Stems"), files }] }), t, at("Night Drive"), size, [t]);
      expect(link).toMatchObject({ id: `stems:${at("Night Drive/Stems")}`, title: "Night Drive", files: { stemsFolder: at("Night Drive/Stems"), stems: files } });
    });

    it("dropped files sort into project, versions, stems, masters and asks", () => {
      const dropped = droppedFiles(
        [at("N/Night Drive.als"), at("N/Night Drive Loop.wav"), at("N/Stems/Kick.wav"), at("N/stem_bass.wav"), at("N/Other.wav"), at("N/ND.zip")],
        t,
        null,
      );
      expect(dropped).toEqual({
        project: at("N/Night Drive.als"),
        versions: [at("N/Night Drive Loop.wav")],
        stems: [at("N/Stems/Kick.wav"), at("N/stem_bass.wav")],
        masters: [at("N/ND.zip")],
        asks: [{ kind: "sound", files: [at("N/Other.wav")] }],
      });
      expect(droppedFiles([at("N/New.als")], t, at("N/Old.als")).asks).toEqual([{ kind: "project", path: at("N/New.als"), current: at("N/Old.als") }]);
    });
  });
});
