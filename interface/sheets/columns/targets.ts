// What a column can fill in the catalogue, the catalogue's names a sheet is judged against,
// and the header words that propose each target.

import { translate } from "../../shell/texts";
import { normaliseHeader } from "../cells";
import type { AliasTarget } from "../platformwords";

export interface Named {
  id: string;
  name: string;
}

export interface MapContext {
  platforms: { id: string; name: string; code: string | null }[];
  vocabLists: Named[];
  textFields: Named[];
  checks: Named[];
  stageNames: string[];
}

export type TrackKey =
  | "title" | "catalogNumber" | "bpm" | "musicalKey" | "date" | "year" | "durations" | "description" | "notes"
  | "tags" | "isrc" | "iswc" | "release" | "upc" | "stems" | "duplicateFlag" | "folderPath" | "projectFolder"
  | "projectFile" | "stemsFolder" | "stage" | "boardStage" | "versions";

export type ImportTarget =
  | { kind: "skip" }
  | { kind: "track"; key: TrackKey }
  | { kind: "vocab"; listId: string }
  | { kind: "newVocab"; name: string }
  | { kind: "field"; fieldId: string }
  | { kind: "newField"; name: string }
  | { kind: "check"; checkId: string }
  | { kind: "newCheck"; name: string }
  | { kind: "platform"; name: string; platformId?: string }
  | AliasTarget
  | { kind: "platformList"; assumed: "uploaded" | "not_uploaded" | "pending" };

export const SKIP: ImportTarget = { kind: "skip" };
export const track = (key: TrackKey): ImportTarget => ({ kind: "track", key });

// Labels and hints are English keys; importTargets() gives them in the interface language.
const IMPORT_TARGETS: readonly { key: TrackKey; label: string; hint: string }[] = [
  { key: "title", label: "Title", hint: "Required — the track's name" },
  { key: "catalogNumber", label: "#", hint: "The track's own catalog number" },
  { key: "bpm", label: "BPM", hint: "Tempo" },
  { key: "musicalKey", label: "Key", hint: "The track's key, as you write it" },
  { key: "date", label: "Date", hint: "Date added to the catalog" },
  { key: "year", label: "Year", hint: "Year only — becomes 1 Jan" },
  { key: "durations", label: "Lengths", hint: "e.g. 2:49, 0:16, 0:33" },
  { key: "description", label: "Description", hint: "Copy that ships to platforms" },
  { key: "notes", label: "Notes", hint: "Private note on the track" },
  { key: "tags", label: "Tags", hint: "Split on commas and semicolons" },
  { key: "isrc", label: "ISRC", hint: "Recording code" },
  { key: "iswc", label: "ISWC", hint: "Composition code" },
  { key: "release", label: "Release", hint: "Album, EP, single or pack it came out in" },
  { key: "upc", label: "UPC", hint: "Release code — tracks sharing one become one release" },
  { key: "stems", label: "Stems", hint: "Yes/no — are stems delivered" },
  { key: "duplicateFlag", label: "Duplicate flag", hint: "Marks a re-used track" },
  { key: "folderPath", label: "Versions folder", hint: "Where the track's rendered versions live" },
  { key: "projectFolder", label: "Project folder", hint: "The folder of the track's project" },
  { key: "projectFile", label: "Project file", hint: "The project file in its music program" },
  { key: "stemsFolder", label: "Stems folder", hint: "Where the track's stems are" },
  { key: "stage", label: "Stage", hint: "Catalog or In progress — anything else reads as Catalog" },
  { key: "boardStage", label: "Board stage", hint: "The stage on the In progress board; a new name becomes a new stage" },
  { key: "versions", label: "Versions", hint: "Version labels, paired with Lengths by position" },
];

export function importTargets(): { key: TrackKey; label: string; hint: string }[] {
  return IMPORT_TARGETS.map((t) => ({ key: t.key, label: translate(t.label), hint: translate(t.hint) }));
}

const HEADER_WORDS: readonly [ImportTarget, readonly string[]][] = [
  [track("title"), ["title", "main title", "track title", "song title", "name", "track name", "track", "song", "название", "имя", "имя трека", "трек", "композиция"]],
  [track("catalogNumber"), ["#", "no", "num", "number", "index", "номер", "порядковый номер"]],
  [track("bpm"), ["bpm", "tempo", "темп"]],
  [track("musicalKey"), ["key", "musical key", "tonality", "scale", "тональность", "тон"]],
  [track("durations"), ["length", "lengths", "duration", "durations", "time", "длина", "длительность", "длительности", "хронометраж"]],
  [{ kind: "vocab", listId: "genre" }, ["genre", "genres", "style", "styles", "жанр", "жанры", "стиль"]],
  [{ kind: "vocab", listId: "subgenre" }, ["subgenre", "subgenres", "sub genre", "поджанр", "поджанры"]],
  [{ kind: "vocab", listId: "mood" }, ["mood", "moods", "настроение", "настроения"]],
  [{ kind: "vocab", listId: "theme" }, ["theme", "themes", "use case", "use cases", "usecase", "category", "categories", "тема", "темы", "применение", "категория", "категории"]],
  [track("description"), ["description", "descriptions", "desc", "about", "описание"]],
  [track("tags"), ["tags", "tag", "keywords", "keyword", "теги", "тег", "ключевые слова"]],
  [track("notes"), ["notes", "note", "comment", "comments", "remarks", "заметки", "заметка", "комментарий", "комментарии", "примечание"]],
  [track("isrc"), ["isrc"]],
  [track("iswc"), ["iswc"]],
  [track("upc"), ["upc", "ean"]],
  [track("release"), ["release", "releases", "album", "albums", "album release", "релиз", "релизы", "альбом", "альбомы"]],
  [track("year"), ["year", "год"]],
  [track("date"), ["date", "added", "date added", "created", "created at", "дата", "дата добавления"]],
  [track("stems"), ["stems", "stem", "стемы", "стем"]],
  [track("duplicateFlag"), ["duplicate", "duplicates", "dupe", "повтор", "дубль", "дубликат"]],
  [track("folderPath"), ["folder", "folder path", "versions folder", "assets folder", "assets", "path", "files", "папка", "папка версий", "путь"]],
  [track("projectFolder"), ["project folder", "папка проекта"]],
  [track("projectFile"), ["project file", "файл проекта"]],
  [track("stemsFolder"), ["stems folder", "папка стемов"]],
  [track("stage"), ["stage", "стадия"]],
  [track("versions"), ["versions", "version", "версии", "версия"]],
  [track("boardStage"), ["board stage", "этап доски"]],
  [SKIP, ["list", "список"]],
  [{ kind: "platformList", assumed: "uploaded" }, ["platforms", "platform", "uploads", "uploaded to", "uploaded", "where", "where uploaded", "distribution", "distributed to", "площадки", "площадка", "где залит", "где залито", "заливки", "залит на"]],
];

// Normalised header word → the target it proposes ('#' folds to 'no').
export const headerWords: ReadonlyMap<string, ImportTarget> = new Map(
  HEADER_WORDS.flatMap(([target, words]) => words.map((w) => [normaliseHeader(w), target] as const)),
);

const fold = (text: string) => text.trim().toLowerCase().replace(/\s+/g, " ");
const set = (words: readonly string[]) => new Set(words);

export const stageColumnHeaders = set(["status", "state", "progress", "статус", "состояние"]);
export const duplicateWords = set(["duplicate", "duplicates", "dup", "dupe", "дубль", "дубликат", "повтор"]);
export const notDuplicateWords = set(["ok", "ок", "no", "-", "unique", "нет"]);
export const yesNoWords = set(["yes", "no", "y", "n", "да", "нет"]);
export const yesNoLikeStatusWords = set([
  "true", "false", "yes", "no", "y", "n", "да", "нет", "✅", "✔", "☑", "✓", "❌", "✖", "✗", "live", "uploaded",
  "review", "reject", "to upload",
]);
export const emptyValueWords = set(["-", "—", "–", "n/a", "na", "no", "none", "?", "нет"]);
export const titleLikeWords: readonly string[] = ["title", "name", "название", "имя", "трек", "track"];
export const discoHeaders = set(
  [
    "track id", "album", "artist", "bpm", "comment", "composer", "genre", "grouping", "isrc", "lyrics", "pronumber",
    "pro number", "title", "year", "internal comment", "client comment", "main track id", "nesting position",
    "version label", "release date", "label", "publisher", "catalogue number",
  ].map(normaliseHeader),
);

export function workColumnName(header: string): "To-do" | "Fix notes" | undefined {
  const f = fold(header);
  if (f === "to-do") return "To-do";
  if (f === "fix notes") return "Fix notes";
  return undefined;
}

const aliasKey = (p: { name: string; platformId?: string }) => p.platformId ?? normaliseHeader(p.name);

// Two columns whose targets share a key may not both be mapped; undefined: any number may.
export function targetKey(target: ImportTarget): string | undefined {
  switch (target.kind) {
    case "skip":
    case "platformList":
      return undefined;
    case "track":
      return target.key === "tags" || target.key === "versions" ? undefined : `track:${target.key}`;
    case "vocab":
      return `vocab:${target.listId}`;
    case "field":
      return `field:${target.fieldId}`;
    case "check":
      return `check:${target.checkId}`;
    case "newVocab":
    case "newField":
    case "newCheck":
      return `${target.kind}:${normaliseHeader(target.name)}`;
    case "platform":
      return `platform:${target.platformId ?? normaliseHeader(target.name)}`;
    case "alias":
      return `alias:${[target, ...target.also].map(aliasKey).sort().join("+")}`;
  }
}

export function targetLabel(target: ImportTarget, context: MapContext): string {
  switch (target.kind) {
    case "skip":
      return translate("Skip");
    case "track": {
      const entry = IMPORT_TARGETS.find((t) => t.key === target.key);
      return entry ? translate(entry.label) : target.key;
    }
    case "vocab":
      return context.vocabLists.find((l) => l.id === target.listId)?.name ?? translate("List");
    case "field":
      return context.textFields.find((f) => f.id === target.fieldId)?.name ?? translate("Field");
    case "check":
      return context.checks.find((c) => c.id === target.checkId)?.name ?? translate("Check");
    case "newVocab":
    case "newField":
    case "newCheck":
    case "platform":
      return target.name;
    case "alias":
      return translate("Name on {names}", { names: [target, ...target.also].map((p) => p.name).join(", ") });
    case "platformList":
      return translate("Platforms list");
  }
}
