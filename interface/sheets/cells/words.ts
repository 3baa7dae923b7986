// Status, tick and stage words of sheet cells, in English and Russian.

import { seedStages } from "../../catalogue/board";
import { russianText, translate } from "../../shell/texts";

export type Status = "uploaded" | "not_uploaded" | "pending" | "rejected" | "not_marked";

export interface StatusWord {
  status: Status;
  strong: boolean;
}

const STRONG: readonly [Status, readonly string[]][] = [
  ["uploaded", ["true", "yes", "y", "✅", "✔", "☑", "✓", "да", "live", "uploaded", "published", "publish", "загружен",
    "залит", "есть", "ok", "ок", "accepted", "approved", "одобрен", "одобрено", "принят"]],
  ["not_uploaded", ["false", "no", "n", "❌", "✖", "✗", "нет", "to upload", "todo", "to do", "not uploaded", "не залит",
    "не загружен", "нужно залить"]],
  ["pending", ["review", "pending", "in review", "moderation", "на модерации", "модерация", "проверка", "ревью",
    "submitted", "sent", "отправлен", "отправлено"]],
  ["rejected", ["reject", "rejected", "declined", "отклонён", "отклонен", "отказ", "отклонено"]],
];
const WEAK: readonly [Status, readonly string[]][] = [
  ["uploaded", ["1", "+"]],
  ["not_marked", ["0", "-", "—", "–", "n/a", "na", "not marked", "не отмечено"]],
];

// Word (trimmed, lower-cased) → its status and strength.
export const statusWords: ReadonlyMap<string, StatusWord> = new Map<string, StatusWord>([
  ...STRONG.flatMap(([status, words]) => words.map((w): [string, StatusWord] => [w, { status, strong: true }])),
  ...WEAK.flatMap(([status, words]) => words.map((w): [string, StatusWord] => [w, { status, strong: false }])),
]);

export const tickWords: readonly string[] = ["x", "1", "done", "+", "сделано", "готово"];

const wordOf = (text: string) => statusWords.get(text.trim().toLowerCase());

export function statusOfCell(text: string): Status {
  return wordOf(text)?.status ?? "not_marked";
}

export function isStatusCell(text: string): boolean {
  return text.trim() === "" || wordOf(text) !== undefined;
}

export function isUploadedWord(text: string): boolean {
  return wordOf(text)?.status === "uploaded";
}

export function strongStatus(text: string): Status | undefined {
  const w = wordOf(text);
  return w?.strong ? w.status : undefined;
}

export function isTick(text: string): boolean {
  const t = text.trim().toLowerCase();
  return t !== "" && (tickWords.includes(t) || isUploadedWord(t));
}

// A stems cell means "stems delivered" only for an uploaded word; "x" does not count.
export function stemsDelivered(text: string): boolean {
  return isUploadedWord(text);
}

export const inProgressStageWords: readonly string[] = [
  "in progress", "inprogress", "wip", "work in progress", "demo", "draft", "sketch", "idea", "not started", "todo",
  "to do", "unfinished", "в работе", "демо", "черновик", "набросок", "идея", "не начат", "не начато", "не готов",
  "не готово",
];
export const doneStageWords: readonly string[] = [
  "done", "finished", "ready", "released", "complete", "completed", "готов", "готово", "выпущен",
];

export function foldStage(text: string): string {
  return text.trim().toLowerCase().replace(/[_-]+/g, " ").replace(/\s+/g, " ").trim();
}

// A seeded stage name written as seeded, in either language, stands for that stage as the
// interface names it now.
export function matchBoardStage(text: string, stageNames: readonly string[]): string | undefined {
  let t = text.trim();
  for (const seed of seedStages) {
    if (t === seed.name || t === russianText(seed.name)) {
      t = translate(seed.name);
      break;
    }
  }
  const wanted = t.trim().toLowerCase();
  if (wanted === "") return undefined;
  return stageNames.find((name) => name.trim().toLowerCase() === wanted);
}

export type TrackStage = "catalog" | "in_progress";

export function stageFromCell(text: string, stageNames: readonly string[]): { stage: TrackStage; stageName?: string } {
  const named = matchBoardStage(text, stageNames);
  if (named !== undefined) return { stage: "in_progress", stageName: named };
  if (inProgressStageWords.includes(foldStage(text))) return { stage: "in_progress" };
  return { stage: "catalog" };
}

// The track's stage and the board stage it wants: a name, or undefined for the first stage.
export function decideStage(
  boardStageCell: string,
  stageCell: string,
  stageNames: readonly string[],
): { stage: TrackStage; want?: string } {
  const s = stageFromCell(stageCell, stageNames);
  const board = boardStageCell.trim();
  if (board === "") return { stage: s.stage, want: s.stageName };
  const base: TrackStage = stageCell.trim() !== "" && s.stage === "catalog" ? "catalog" : "in_progress";
  const existing = matchBoardStage(board, stageNames);
  if (existing !== undefined) return { stage: base, want: existing };
  const folded = foldStage(board);
  if (folded === "in progress") return { stage: base };
  if (folded === "catalog") return { stage: "catalog" };
  if (doneStageWords.includes(folded) && s.stage !== "in_progress") return { stage: "catalog" };
  return { stage: base, want: board };
}
