// The wizard's column mapping: a target per column, the columns that need a look (with the
// reason), the ones the user settled, and the trail a target leaves when another column
// takes it. Every operation answers a new state; a new analysis starts from the suggestions.

import { translate, translatePlural } from "../../shell/texts";
import { isStatusCell, normaliseHeader, rowTitle } from "../cells";
import { countUnreadable, suggestTarget, targetKey, targetLabel, type ImportTarget, type MapContext, type SheetAnalysis } from "../columns";
import type { ListWordChoice } from "../importengine";
import { collectPlatformWords, matchPlatform, type PlatformWord } from "../platformwords";
import { shortColumnName } from "./wizardModel";

export type Look =
  | "promoted" | "taken" | "unnamed" | "platformOrCheck" | "checkOrPlatform" | "looksLike" | "unknownMarks" | "marksAsText"
  | "unreadable" | "listWords" | "displaced";

export interface Displaced {
  fromTarget: ImportTarget;
  byIndex: number;
  takerWas: ImportTarget;
}

export interface Mapping {
  targets: ImportTarget[];
  reasons: Map<number, Look>;
  // Per `listWords` column, its words that are no platform of the catalogue (unknown or a
  // preset), in the order collected when the reasons were made; the reason line names them.
  freshWords: Map<number, string[]>;
  look: number[];
  done: Set<number>;
  displaced: Map<number, Displaced>;
  switchedOff: Set<number>;
  // The user's decisions on platform words by key: a platform, or null to skip the word.
  words: Map<string, ListWordChoice | null>;
}

const SKIP: ImportTarget = { kind: "skip" };

function namedRows(analysis: SheetAnalysis, targets: readonly ImportTarget[]): readonly (readonly string[])[] {
  const main = targets.findIndex((t) => t.kind === "track" && t.key === "title");
  if (main < 0) return analysis.dataRows;
  const chain = [main, ...analysis.titleLike.filter((c) => c !== main)];
  return analysis.dataRows.filter((row) => rowTitle(row, chain) !== "");
}

function reasonOf(
  analysis: SheetAnalysis,
  index: number,
  context: MapContext,
  named: readonly (readonly string[])[],
  freshWords: Map<number, string[]>,
): Look | undefined {
  const column = analysis.columns[index];
  const target = column.suggestion;
  if (column.why === "promoted" || column.why === "taken" || column.why === "unnamed") return column.why;
  const cells = named.map((row) => (row[index] ?? "").trim()).filter((c) => c !== "");
  if (target.kind === "platformList") {
    const words = collectPlatformWords(named, [index], [], context.platforms);
    if (!words.some((w) => w.match.kind === "unknown")) return undefined;
    freshWords.set(index, words.filter((w) => w.match.kind === "unknown" || w.match.kind === "preset").map((w) => w.word));
    return "listWords";
  }
  if (target.kind === "platform") {
    if (column.why === "values") {
      const match = matchPlatform(column.header, context.platforms).kind;
      if (match === "unknown") return "platformOrCheck";
      if (match === "similar") return "looksLike";
    }
    return cells.some((c) => !isStatusCell(c)) ? "unknownMarks" : undefined;
  }
  if (target.kind === "newCheck" && column.why === "values") return "checkOrPlatform";
  if (target.kind === "newField" || target.kind === "field") {
    const marks = cells.filter((c) => isStatusCell(c)).length;
    if (cells.length >= 3 && marks >= 0.6 * cells.length) return "marksAsText";
  }
  return countUnreadable(analysis.dataRows, index, target) > 0 ? "unreadable" : undefined;
}

export function initialMapping(analysis: SheetAnalysis, context: MapContext): Mapping {
  const targets = analysis.columns.map((c) => c.suggestion);
  const named = namedRows(analysis, targets);
  const reasons = new Map<number, Look>();
  const freshWords = new Map<number, string[]>();
  analysis.columns.forEach((_, i) => {
    const why = reasonOf(analysis, i, context, named, freshWords);
    if (why) reasons.set(i, why);
  });
  return { targets, reasons, freshWords, look: [...reasons.keys()].sort((a, b) => a - b), done: new Set(), displaced: new Map(), switchedOff: new Set(), words: new Map() };
}

export const lookOf = (m: Mapping, c: number): Look | undefined => (m.displaced.has(c) ? "displaced" : m.look.includes(c) ? m.reasons.get(c) : undefined);
export const notLookedAt = (m: Mapping): number[] => m.look.filter((c) => !m.done.has(c));

// The column (not `except`) holding a target of the same one-column identity.
function holderOf(targets: readonly ImportTarget[], target: ImportTarget, except: number): number {
  const key = targetKey(target);
  if (key === undefined) return -1;
  return targets.findIndex((t, i) => i !== except && targetKey(t) === key);
}

function displace(m: Mapping, column: number, by: number, takerWas: ImportTarget): void {
  m.displaced.set(column, { fromTarget: m.targets[column], byIndex: by, takerWas });
  m.targets[column] = SKIP;
  m.done.delete(column);
  if (!m.look.includes(column)) m.look.push(column);
}

const copy = (m: Mapping): Mapping => ({
  ...m,
  targets: [...m.targets],
  look: [...m.look],
  done: new Set(m.done),
  displaced: new Map(m.displaced),
  switchedOff: new Set(m.switchedOff),
  words: new Map(m.words),
});

export function pickTarget(m0: Mapping, c: number, target: ImportTarget, markDone = true): Mapping {
  const m = copy(m0);
  const holder = holderOf(m.targets, target, c);
  if (holder >= 0) displace(m, holder, c, m.targets[c] ?? SKIP);
  m.targets[c] = target;
  if (target.kind !== "skip") m.displaced.delete(c);
  if (markDone && m.look.includes(c)) m.done.add(c);
  return m;
}

export function giveBack(m0: Mapping, c: number): Mapping {
  const record = m0.displaced.get(c);
  if (!record) return m0;
  const m = copy(m0);
  const key = targetKey(record.fromTarget);
  if (key !== undefined && targetKey(m.targets[record.byIndex]) === key) {
    m.targets[record.byIndex] = record.takerWas;
    m.done.delete(record.byIndex);
  }
  const other = holderOf(m.targets, record.fromTarget, c);
  if (other >= 0) displace(m, other, c, SKIP);
  m.targets[c] = record.fromTarget;
  m.displaced.delete(c);
  m.done.add(c);
  return m;
}

export function markDone(m0: Mapping, c: number): Mapping {
  if (!m0.look.includes(c) || m0.done.has(c)) return m0;
  const m = copy(m0);
  m.done.add(c);
  return m;
}

export function switchTitleColumn(m0: Mapping, c: number): Mapping {
  const m = copy(m0);
  if (m.switchedOff.has(c)) m.switchedOff.delete(c);
  else m.switchedOff.add(c);
  return m;
}

// The look-list column after `from` not yet done, going round; none when no other is left.
export function nextUndone(m: Mapping, from: number | null): number | null {
  const undone = notLookedAt(m);
  if (undone.length === 0) return null;
  const at = from === null ? -1 : m.look.indexOf(from);
  for (let k = 1; k <= m.look.length; k++) {
    const c = m.look[(at + k + m.look.length) % m.look.length];
    if (!m.done.has(c) && c !== from) return c;
  }
  return null;
}

// The picker's reason line.
export function reasonText(m: Mapping, c: number, analysis: SheetAnalysis, context: MapContext, named: readonly (readonly string[])[]): string {
  const look = lookOf(m, c);
  const column = analysis.columns[c];
  const short = (i: number) => shortColumnName(analysis.columns[i]?.header ?? "", i);
  switch (look) {
    case "promoted":
      return translate("No column is called Title. This one looks most like names.");
    case "taken": {
      const claim = suggestTarget(column.header, column.samples, context).target;
      const holder = holderOf(m.targets, claim, c);
      return holder >= 0
        ? translate("{col} fills {field} too, and has more values.", { col: short(holder), field: targetLabel(claim, context) })
        : translate("Another column fills the same field and has more values.");
    }
    case "unnamed":
      return translatePlural(column.filled, "This column has no name but holds {n} value.", "This column has no name but holds {n} values.");
    case "platformOrCheck":
      return translate("Marks like TRUE and FALSE, under a name that isn’t a platform you have.");
    case "checkOrPlatform":
      return translate("Only yes and no, under a name that isn’t a platform.");
    case "looksLike":
      return translate("The name looks like your platform {name}.", { name: matchPlatform(column.header, context.platforms).name });
    case "unknownMarks":
      return translate("Some words here aren’t marks tunewell knows.");
    case "marksAsText": {
      const marks = [...new Set(named.map((row) => (row[c] ?? "").trim()).filter((x) => x !== ""))].slice(0, 3);
      return translate("Most cells here are marks: {marks}.", { marks: marks.join(", ") });
    }
    case "unreadable": {
      const t = m.targets[c];
      const key = t.kind === "track" ? t.key : "";
      return key === "year"
        ? translate("Some cells here aren’t years.")
        : key === "bpm"
          ? translate("Some cells here aren’t BPM numbers.")
          : translate("Some cells here aren’t dates.");
    }
    case "listWords": {
      const words = m.freshWords.get(c) ?? [];
      const shown = words.slice(0, 3).join(", ");
      return words.length > 3
        ? translatePlural(words.length, "{n} word isn’t a platform you have: {words} and {m} more.", "{n} words aren’t platforms you have: {words} and {m} more.", { words: shown, m: words.length - 3 })
        : translatePlural(words.length, "{n} word isn’t a platform you have: {words}.", "{n} words aren’t platforms you have: {words}.", { words: shown });
    }
    case "displaced": {
      const record = m.displaced.get(c);
      if (!record) return "";
      return translate("Was {field}. {col} took it.", { field: targetLabel(record.fromTarget, context), col: short(record.byIndex) });
    }
    default:
      return "";
  }
}

export const sameTargetName = (a: string, b: string) => normaliseHeader(a.replace(/\?\s*$/u, "")) === normaliseHeader(b.replace(/\?\s*$/u, ""));

// Sets word decisions; a look-list column whose unknown words are all decided is done.
export function decideWords(m0: Mapping, c: number, decisions: readonly [string, ListWordChoice | null][], columnWords: readonly PlatformWord[]): Mapping {
  const m = copy(m0);
  for (const [key, choice] of decisions) m.words.set(key, choice);
  const unknown = columnWords.filter((w) => w.match.kind === "unknown");
  if (m.look.includes(c) && !m.done.has(c) && unknown.every((w) => m.words.has(w.key))) m.done.add(c);
  return m;
}

// A word's decision: the user's, else a new platform for an unknown word, else its match.
export function wordDecision(m: { words: ReadonlyMap<string, ListWordChoice | null> }, w: Pick<PlatformWord, "key" | "word" | "match">): ListWordChoice | null | undefined {
  if (m.words.has(w.key)) return m.words.get(w.key);
  if (w.match.kind === "unknown") return undefined;
  return { name: w.match.name, platformId: w.match.platformId };
}
