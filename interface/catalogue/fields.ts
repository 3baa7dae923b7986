// Vocabulary lists, text fields and checks as the shared settings store them.

import { translate } from "../shell/texts";

export interface VocabList {
  id: string;
  name: string;
  builtin: boolean;
  enabled: boolean;
  order: number;
}
export interface TrackField {
  id: string;
  name: string;
  builtin: boolean;
  enabled: boolean;
  order: number;
}
export interface TrackCheck {
  id: string;
  name: string;
  enabled: boolean;
  order: number;
}

export const builtinVocabLists: readonly { id: string; name: string }[] = [
  { id: "genre", name: "Genre" },
  { id: "subgenre", name: "Subgenre" },
  { id: "mood", name: "Mood" },
  { id: "theme", name: "Use case" },
  { id: "instruments", name: "Instruments" },
  { id: "vocals", name: "Vocals" },
  { id: "energy", name: "Energy" },
  { id: "character", name: "Character" },
  { id: "era", name: "Era" },
];

export const builtinTrackFields: readonly { id: string; name: string }[] = [
  { id: "description", name: "Description" },
  { id: "tags", name: "Tags" },
  { id: "notes", name: "Notes" },
];

function readArray(key: string): unknown[] {
  try {
    const raw = localStorage.getItem(key);
    if (!raw) return [];
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

type Entry = { id: string; name: string; builtin: boolean; enabled: boolean; order: number };

// Built-ins merged with their stored entries (stored properties win, but not id and
// builtin), then stored entries with other ids as custom ones; sorted by order.
function mergeWithBuiltins(key: string, builtins: readonly { id: string; name: string }[]): Entry[] {
  const stored = readArray(key).filter(
    (e): e is Record<string, unknown> => typeof e === "object" && e !== null && typeof (e as { id?: unknown }).id === "string",
  );
  const byId = new Map(stored.map((e) => [e.id as string, e]));
  const out: Entry[] = builtins.map((b, i) => {
    const s = byId.get(b.id) ?? {};
    const english = b.name;
    const storedName = typeof s.name === "string" ? s.name : undefined;
    const shown =
      storedName !== undefined && storedName !== english && storedName !== translate(english)
        ? storedName
        : translate(english);
    return {
      id: b.id,
      name: shown,
      builtin: true,
      enabled: typeof s.enabled === "boolean" ? s.enabled : true,
      order: typeof s.order === "number" ? s.order : i,
    };
  });
  const builtinIds = new Set(builtins.map((b) => b.id));
  stored.forEach((s, i) => {
    if (builtinIds.has(s.id as string)) return;
    out.push({
      id: s.id as string,
      name: typeof s.name === "string" ? s.name : "",
      builtin: false,
      enabled: typeof s.enabled === "boolean" ? s.enabled : true,
      order: typeof s.order === "number" ? s.order : builtins.length + i,
    });
  });
  return out.sort((a, b) => a.order - b.order);
}

export function loadVocabLists(): VocabList[] {
  return mergeWithBuiltins("kt.vocabLists", builtinVocabLists);
}

export function loadTrackFields(): TrackField[] {
  return mergeWithBuiltins("kt.trackFields", builtinTrackFields);
}

export function loadChecks(): TrackCheck[] {
  const out: TrackCheck[] = [];
  readArray("kt.trackChecks").forEach((e, i) => {
    if (typeof e !== "object" || e === null) return;
    const s = e as Record<string, unknown>;
    if (typeof s.id !== "string" || typeof s.name !== "string") return;
    out.push({
      id: s.id,
      name: s.name,
      enabled: s.enabled !== false,
      order: typeof s.order === "number" ? s.order : i,
    });
  });
  return out.sort((a, b) => a.order - b.order);
}
