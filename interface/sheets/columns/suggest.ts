// The target proposed for one column from its header and its sampled values.

import { doneStageWords, foldStage, inProgressStageWords, matchBoardStage, normaliseHeader } from "../cells";
import { aliasFromHeader, isPlatformListColumn, matchPlatform, platformByHeader } from "../platformwords";
import { columnType } from "./columnType";
import {
  duplicateWords, headerWords, notDuplicateWords, SKIP, stageColumnHeaders, track, workColumnName, yesNoWords,
  type ImportTarget, type MapContext,
} from "./targets";

export type Why =
  | "platform-name" | "header" | "values" | "empty" | "new" | "unnamed" | "duplicate" | "taken" | "promoted";

export interface Suggestion {
  target: ImportTarget;
  why: Why;
}

// Not empty and not made only of digits, blanks, full stops and commas.
export const isNamed = (n: string) => n !== "" && !/^[\d\s.,]+$/.test(n);

function isStageColumn(n: string, values: readonly string[], context: MapContext): boolean {
  if (!stageColumnHeaders.has(n) || values.length === 0) return false;
  const folded = values.map(foldStage);
  const inProgress = folded.filter((v) => inProgressStageWords.includes(v)).length;
  if (inProgress > 0 && inProgress < folded.length) return true;
  let named = 0;
  let known = 0;
  values.forEach((value, i) => {
    if (matchBoardStage(value, context.stageNames) !== undefined) {
      named++;
      known++;
    } else if (inProgressStageWords.includes(folded[i]) || doneStageWords.includes(folded[i])) known++;
  });
  return named > 0 && known >= 0.8 * values.length;
}

function headerWordTarget(n: string): ImportTarget | undefined {
  return headerWords.get(n) ?? headerWords.get(n.replace(/^\d+ /, "").replace(/ \d+$/, ""));
}

export function suggestTarget(header: string, values: readonly string[], context: MapContext): Suggestion {
  const n = normaliseHeader(header);
  const named = isNamed(n);
  const t = columnType(values);
  const conflicts = (target: ImportTarget) =>
    t === "status" &&
    target.kind !== "skip" &&
    !(target.kind === "track" && (target.key === "stems" || target.key === "duplicateFlag"));

  if (header.trim() !== "") {
    const platform = platformByHeader(context.platforms, header);
    if (platform) return { target: { kind: "platform", name: platform.name, platformId: platform.id }, why: "platform-name" };
  }
  if (named) {
    const alias = aliasFromHeader(header, context.platforms);
    if (alias) return { target: alias, why: "header" };
    if (t !== "status" && isStageColumn(n, values, context)) return { target: track("stage"), why: "values" };
    if (workColumnName(header) !== undefined) return { target: SKIP, why: "header" };
    const word = headerWordTarget(n);
    if (word && !conflicts(word)) return { target: word, why: "header" };
    const list = context.vocabLists.find((l) => normaliseHeader(l.name) === n);
    if (list && !conflicts({ kind: "vocab", listId: list.id })) return { target: { kind: "vocab", listId: list.id }, why: "header" };
    const field = context.textFields.find((f) => normaliseHeader(f.name) === n);
    if (field && !conflicts({ kind: "field", fieldId: field.id })) return { target: { kind: "field", fieldId: field.id }, why: "header" };
    const check = context.checks.find((c) => normaliseHeader(c.name) === n);
    if (check) return { target: { kind: "check", checkId: check.id }, why: "header" };
  }
  if (t === "status") {
    if (named && values.every((v) => yesNoWords.has(v.toLowerCase())) && matchPlatform(header, context.platforms).kind === "unknown") {
      return { target: { kind: "newCheck", name: header.trim() }, why: "values" };
    }
    if (header.trim() !== "") {
      const match = matchPlatform(header, context.platforms);
      const known = match.kind === "exact" || match.kind === "similar";
      const target: ImportTarget = match.kind === "unknown"
        ? { kind: "platform", name: header.trim() }
        : known ? { kind: "platform", name: match.name, platformId: match.platformId } : { kind: "platform", name: match.name };
      return { target, why: "values" };
    }
  } else if (isPlatformListColumn(values, context.platforms)) {
    return { target: { kind: "platformList", assumed: "uploaded" }, why: "values" };
  }
  if (t === "bpm" || t === "year" || t === "date") return { target: track(t), why: "values" };
  if (t === "ordinal" && !named) return { target: track("catalogNumber"), why: "values" };
  if (values.length > 0) {
    const lower = values.map((v) => v.toLowerCase());
    if (lower.every((v) => duplicateWords.has(v) || notDuplicateWords.has(v)) && lower.some((v) => duplicateWords.has(v))) {
      return { target: track("duplicateFlag"), why: "values" };
    }
  }
  if (values.length === 0) return { target: SKIP, why: "empty" };
  if (named) return { target: { kind: "newField", name: header.trim() }, why: "new" };
  return { target: SKIP, why: "unnamed" };
}
