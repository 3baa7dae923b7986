import { loadTexts } from "../../shell/texts";
import {
  boardColumns,
  boardOrder,
  canStepCards,
  nextCardAfter,
  stageColourVars,
  stageDisplayName,
  stageNameProblem,
  untouchedWeeks,
  type Stage,
} from "./board";
import { spacedPositions } from "./boardPlacing";
import type { Track } from "../store";

const stage = (id: string, name = id): Stage => ({ id, name, color: 0, sortOrder: 0 });
const card = (id: string, wipStageId: string | null, wipSort: number | null, stageName = "in_progress") =>
  ({ id, stage: stageName, wipStageId, wipSort }) as Track;

describe("spacedPositions", () => {
  it.each([
    [null, null, 1, [1]],
    [7.5, null, 1, [8.5]],
    [7.5, null, 2, [8.5, 9.5]],
    [null, 1, 1, [0]],
    [null, 0, 2, [-2, -1]],
    [1, 2, 3, [1.25, 1.5, 1.75]],
    [1, 1.000001, 1, null],
    [1, 1.000003, 1, [1.0000015]],
  ])("between %s and %s, %s cards → %j", (lo, hi, n, expected) => {
    const got = spacedPositions(lo, hi, n);
    if (expected === null) expect(got).toBeNull();
    else got!.forEach((v, k) => expect(v).toBeCloseTo(expected[k], 10));
  });
});

describe("untouchedWeeks", () => {
  const now = Date.parse("2024-05-15T10:00:00Z");
  it.each([
    ["2024-05-02 10:00:00", 2, null],
    ["2024-05-02 10:00:00", 1, 1],
    ["2024-05-01 10:00:00", 2, 2],
    ["2024-05-01 10:00:01", 2, null],
    ["2024-05-01T12:00:00+02:00", 2, 2],
    ["2024-05-01T12:00:00+0200", 2, 2],
    ["2024-01-01 00:00:00", "off", null],
    ["", 1, null],
    ["yesterday", 1, null],
    ["2030-01-01 00:00:00", 1, null],
  ] as const)("%s with %s → %s", (touched, setting, weeks) => {
    expect(untouchedWeeks(touched, now, setting)).toBe(weeks);
  });
});

describe("columns in memory", () => {
  const stages = [stage("a"), stage("b"), stage("c")];
  const tracks = [
    card("t5", "a", null),
    card("t2", "a", 2),
    card("t1", "a", 2),
    card("t3", "gone", 1),
    card("t4", "c", 1),
    card("done", "a", 0, "catalog"),
  ];
  const columns = boardColumns(stages, tracks);

  it("orders placed before unplaced, by position, then id, and shows unknown stages in the first column", () => {
    expect(columns.map((c) => c.tracks.map((t) => t.id))).toEqual([["t3", "t1", "t2", "t5"], [], ["t4"]]);
  });

  it("stands in one read-only column when there are no stages", () => {
    const [only] = boardColumns([], tracks);
    expect(only.editable).toBe(false);
    expect(only.stage.name).toBe("In progress");
    expect(only.tracks.map((t) => t.id)).toEqual(["t3", "t4", "t1", "t2", "t5"]);
  });

  it.each([
    ["t1", "t2"],
    ["t5", "t2"],
    ["t4", "t5"],
    ["nope", null],
  ])("the card after %s leaves is %s", (id, next) => {
    expect(nextCardAfter(columns, id)).toBe(next);
  });

  it("moves right first and then left to find a card", () => {
    const lone = boardColumns(stages, [card("x", "b", 1), card("y", "c", 1)]);
    expect(nextCardAfter(lone, "x")).toBe("y");
    expect(nextCardAfter(lone, "y")).toBe("x");
    expect(nextCardAfter(boardColumns(stages, [card("x", "b", 1)]), "x")).toBeNull();
  });

  it("sorts ids by board place, keeping unknown ones at the end", () => {
    expect(boardOrder(columns, ["zz", "t4", "t1", "yy", "t3"])).toEqual(["t3", "t1", "t4", "zz", "yy"]);
  });

  it.each([
    [["t1"], { prev: false, next: true }],
    [["t4"], { prev: true, next: false }],
    [["t1", "t4"], { prev: true, next: true }],
    [[], { prev: false, next: false }],
  ])("can step %j: %j", (ids, expected) => {
    expect(canStepCards(columns, ids)).toEqual(expected);
    expect(canStepCards(boardColumns([stage("a")], tracks), ids)).toEqual({ prev: false, next: false });
  });
});

describe("stage names and colours", () => {
  afterEach(() => {
    localStorage.removeItem("kt.lang");
    loadTexts();
  });

  it("reports a blank name without words and a taken one with the other stage's name", () => {
    const stages = [stage("a", "Mix"), stage("b", "Master")];
    expect(stageNameProblem(stages, "  ")).toBe("");
    expect(stageNameProblem(stages, " mix ")).toBe("There is already a stage called Mix.");
    expect(stageNameProblem(stages, "mix", "a")).toBeNull();
    expect(stageNameProblem(stages, "Vocals")).toBeNull();
  });

  it("shows seed names stored in either language in the current one", () => {
    const ru = new Map([["Idea", "Идея"], ["Mix", "Сведение"]]);
    loadTexts({ dictionary: ru });
    expect(stageDisplayName("Идея")).toBe("Idea");
    expect(stageDisplayName("Idea")).toBe("Idea");
    localStorage.setItem("kt.lang", "ru");
    loadTexts({ dictionary: ru });
    expect(stageDisplayName("Idea")).toBe("Идея");
    expect(stageDisplayName("Сведение")).toBe("Сведение");
    expect(stageDisplayName("My stage")).toBe("My stage");
  });

  it("gives the palette's four variables for 1 to 12 and nothing otherwise", () => {
    expect(stageColourVars(7)).toEqual({ "--h": "#11d6e7", "--h2": "#96e7f1", "--h3": "#064045", "--h4": "#011e21" });
    expect(stageColourVars(12)?.["--h"]).toBe("#ff99c2");
    for (const none of [0, -1, 13, 2.5]) expect(stageColourVars(none)).toBeUndefined();
  });
});
