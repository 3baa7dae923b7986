import type { Finding } from "../findings";
import type { ApplyResult, PlacePair, Question, ScanModel } from "../scanmodel";
import { groupView, mainButtonText, shownGroup } from "./groups";

const noPlan: ApplyResult = { link: [], add: [], more: [] };

function model(questions: Question[], more: Partial<ScanModel> = {}): ScanModel {
  return { ready: [], questions, fresh: [], none: [], linked: 0, notMusic: {}, drafts: [], duplicates: 0, ...more };
}

const stems = (i: number): Question => ({ kind: "stems", key: `stems:t${i}`, trackId: `t${i}`, folder: `/m/x${i}/Stems`, files: [] });

const fresh = (id: string, folder: string): Finding => ({
  id,
  title: id,
  from: "renders",
  files: { versionsFolder: folder, versions: [{ path: `${folder}/${id}.wav`, size: 1 }], stemsFolder: null, stems: [], projectFile: null, projectFolder: null, masters: [], sure: true },
  unnamed: [],
  duplicates: [],
  draft: false,
});

describe("groups", () => {
  it("the Check count leaves out answered questions while the rows keep them; pairs come first and hide their copy questions", () => {
    const questions = Array.from({ length: 12 }, (_, i) => stems(i));
    const pair: PlacePair = { key: "places:a|b", a: "a", b: "b", questions: ["stems:t0", "stems:t1"], aOwn: 0, bOwn: 0 };
    const m = model(questions);
    const hidden = groupView(m, [pair], { "stems:t5": "add" }, {}, {}, noPlan);
    expect(hidden.checkQuestions.map((q) => q.key)).not.toContain("stems:t0");
    expect(hidden.checkQuestions.length).toBe(10);
    // Nine unanswered questions and the unanswered pair.
    expect(hidden.counts.check).toBe(10);
    const notCopies = groupView(m, [pair], { "stems:t5": "add" }, { [pair.key]: null }, {}, noPlan);
    expect(notCopies.checkQuestions.length).toBe(12);
    expect(notCopies.counts.check).toBe(11);
    expect(notCopies.tabs).toEqual(["check"]);
  });

  it("New tracks counts the new tracks not linked already and the renders each pairs question assigns", () => {
    const pairs: Question = {
      kind: "pairs",
      key: "pairs:/m/P",
      dir: "/m/P",
      renders: ["/m/P/a.wav", "/m/P/b.wav", "/m/P/c.wav"],
      projects: ["/m/P/a.als"],
      proposed: ["/m/P/a.als", "", null],
      titles: ["a", "b", "c"],
      trackIds: [null, null, null],
    };
    const m = model([pairs], { fresh: [fresh("one", "/m/One"), fresh("two", "/m/Two")] });
    const linkedTwo: ApplyResult = { ...noPlan, link: [{ trackId: "t", findingId: "x", files: { ...fresh("two", "/m/Two").files } }] };
    expect(groupView(m, [], {}, {}, {}, linkedTwo).counts.new).toBe(1 + 2);
    expect(groupView(m, [], {}, {}, { [pairs.key]: [null, null, "/m/P/a.als"] }, linkedTwo).counts.new).toBe(1 + 1);
    expect(groupView(m, [], { [pairs.key]: `yes:${JSON.stringify(["", "", ""])}` }, {}, {}, noPlan).counts.new).toBe(2 + 3);
    expect(groupView(m, [], { [pairs.key]: "leave" }, {}, {}, noPlan).counts.new).toBe(2);
  });

  it("tabs keep their order; a pick stays while it is a tab, Not music while there are such files", () => {
    const m = model([stems(1)], { ready: [{ trackId: "t9", finding: fresh("r", "/m/R") }], none: ["t8"], duplicates: 2 });
    const view = groupView(m, [], {}, {}, {}, noPlan);
    expect(view.tabs).toEqual(["ready", "check", "none"]);
    expect(shownGroup("none", view)).toBe("none");
    expect(shownGroup("new", view)).toBe("ready");
    expect(shownGroup("notmusic", view)).toBe("notmusic");
    expect(view.notMusic).toBe(2);
  });

  it.each([
    ["while applying", { applying: { done: 2, total: 5 }, plan: noPlan }, "Linking 2 of 5…"],
    ["adding and linking", { plan: { ...noPlan, add: [{}, {}], link: [{}], more: [{}] } }, "Add 2 tracks. Link 2."],
    ["adding one", { plan: { ...noPlan, add: [{}] } }, "Add 1 track"],
    ["nothing read yet, one folder", { plan: null }, "Add tracks"],
    ["nothing read yet, all folders", { plan: null, scope: "all" }, "Link files"],
    ["linking one", { plan: { ...noPlan, link: [{}] } }, "Link 1 track"],
  ])("the main button %s", (_, given, text) => {
    const opts = { applying: null, scope: "folder" as const, newQuestions: 0, ...given } as Parameters<typeof mainButtonText>[0];
    expect(mainButtonText(opts)).toBe(text);
  });
});
