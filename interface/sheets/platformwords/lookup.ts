// Finding platforms behind words: by name or code, initials, prefix, a small edit distance,
// and against the built-in platform catalogue.

import { platformCatalog } from "../../catalogue/platforms";
import { normaliseHeader } from "../cells";

export interface WordPlatform {
  id: string;
  name: string;
  code?: string | null;
}

export type MatchKind = "exact" | "similar" | "preset" | "unknown";
export interface PlatformMatch {
  kind: MatchKind;
  platformId?: string;
  name: string;
}

// The built-in catalogue seen as platforms, each service's name serving as its id.
export const builtInPlatforms: readonly WordPlatform[] = platformCatalog.flatMap((g) =>
  g.items.map((item) => ({ id: item.name, name: item.name, code: item.code })),
);

const codeKey = (p: WordPlatform) => normaliseHeader(p.code ?? "");

// Platforms whose name folds to the key; else those whose code does.
export function platformsByNameOrCode(context: readonly WordPlatform[], key: string): WordPlatform[] {
  if (key === "") return [];
  const byName = context.filter((p) => normaliseHeader(p.name) === key);
  if (byName.length > 0) return byName;
  return context.filter((p) => codeKey(p) !== "" && codeKey(p) === key);
}

export function platformByHeader(context: readonly WordPlatform[], header: string): WordPlatform | undefined {
  const key = normaliseHeader(header);
  if (key === "") return undefined;
  const byName = context.filter((p) => normaliseHeader(p.name) === key);
  if (byName.length === 1) return byName[0];
  const byCode = context.filter((p) => codeKey(p) !== "" && codeKey(p) === key);
  return byCode.length === 1 ? byCode[0] : undefined;
}

const initialsCache = new Map<string, string>();

export function platformInitials(name: string): string {
  const hit = initialsCache.get(name);
  if (hit !== undefined) return hit;
  const spaced = name.replace(/([a-z\u0430-\u044F\u0451])([A-Z\u0410-\u042F\u0401])/gu, "$1 $2");
  const initials = normaliseHeader(spaced)
    .split(" ")
    .filter((w) => w !== "")
    .map((w) => Array.from(w)[0])
    .join("");
  if (initialsCache.size > 10_000) initialsCache.clear();
  initialsCache.set(name, initials);
  return initials;
}

export function findPlatformLoose(context: readonly WordPlatform[], word: string): WordPlatform | undefined {
  const n = normaliseHeader(word);
  if (n === "") return undefined;
  const byName = context.find((p) => normaliseHeader(p.name) === n);
  if (byName) return byName;
  const byCode = context.find((p) => (p.code ?? "").toLowerCase() === n);
  if (byCode) return byCode;
  const byInitials = context.filter((p) => platformInitials(p.name) === n);
  if (byInitials.length === 1) return byInitials[0];
  const byPrefix = context.filter((p) => {
    const name = normaliseHeader(p.name);
    return name !== "" && (name.startsWith(n) || n.startsWith(name));
  });
  return byPrefix.length === 1 ? byPrefix[0] : undefined;
}

// Edit distance, with texts whose lengths differ by more than 2 counted as 3 apart.
export function editDistance(a: string, b: string): number {
  const x = Array.from(a);
  const y = Array.from(b);
  if (Math.abs(x.length - y.length) > 2) return 3;
  let previous = Array.from({ length: y.length + 1 }, (_, j) => j);
  for (let i = 1; i <= x.length; i++) {
    const current = [i];
    for (let j = 1; j <= y.length; j++) {
      current[j] = Math.min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x[i - 1] === y[j - 1] ? 0 : 1));
    }
    previous = current;
  }
  return previous[y.length];
}

export function similarPlatform(context: readonly WordPlatform[], word: string): WordPlatform | undefined {
  const n = normaliseHeader(word);
  const length = Array.from(n).length;
  const allowed = length >= 8 ? 2 : length >= 5 ? 1 : 0;
  if (allowed > 0) {
    const bare = n.replace(/ /g, "");
    let found: WordPlatform | undefined;
    for (const p of context) {
      if (editDistance(bare, normaliseHeader(p.name).replace(/ /g, "")) <= allowed) {
        if (found) return undefined;
        found = p;
      }
    }
    if (found) return found;
  }
  return length >= 3 ? findPlatformLoose(context, word) : undefined;
}

const halves = (name: string) => (name.includes(" / ") ? name.split(" / ").map(normaliseHeader) : []);

export function matchPlatform(word: string, context: readonly WordPlatform[]): PlatformMatch {
  const trimmed = word.trim();
  const key = normaliseHeader(trimmed);
  const unknown: PlatformMatch = { kind: "unknown", name: trimmed };
  if (Array.from(key).length < 2) return unknown;
  const named = platformsByNameOrCode(context, key);
  if (named.length === 1) return { kind: "exact", platformId: named[0].id, name: named[0].name };
  if (named.length > 1) return unknown;
  const similar = similarPlatform(context, trimmed);
  if (similar) return { kind: "similar", platformId: similar.id, name: similar.name };
  const builtIn = platformsByNameOrCode(builtInPlatforms, key);
  const service =
    builtIn.length === 1 ? builtIn[0] : builtIn.length > 1 ? undefined : similarPlatform(builtInPlatforms, trimmed);
  if (service) {
    const serviceKey = normaliseHeader(service.name);
    if (!context.some((p) => normaliseHeader(p.name) === serviceKey)) return { kind: "preset", name: service.name };
  }
  const byHalf = context.filter((p) => halves(p.name).includes(key));
  if (byHalf.length === 1) return { kind: "exact", platformId: byHalf[0].id, name: byHalf[0].name };
  if (byHalf.length > 1) return unknown;
  if (!service && builtInPlatforms.filter((p) => halves(p.name).includes(key)).length === 1) {
    return { kind: "preset", name: trimmed };
  }
  return unknown;
}
