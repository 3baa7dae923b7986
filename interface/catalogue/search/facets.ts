// The filter bar's facets: which buttons a view offers (from the field layout), the counted
// values each popover lists, whether a facet is set, what its button says, and clearing one
// facet. Pure: the bar and the side window draw on these with their own tracks.

import { foldText } from "../../lib/fold";
import type { FieldItem, ZoneId } from "../fields";
import { countText, currentLocale, translate } from "../../shell/texts";
import { statusLabels, type Status } from "../statuses";
import type { Track } from "../store";
import { EMPTY_MARK, FILLED_MARK, hasValue, type FilterState, type ListValKey } from "./filters";

export type FacetRef =
  | { kind: "platform" }
  | { kind: "list"; key: Exclude<ListValKey, "quality"> }
  | { kind: "attr"; listId: string }
  | { kind: "dup" }
  | { kind: "bpm" }
  | { kind: "presence"; key: string }
  | { kind: "stems" }
  | { kind: "check"; checkId: string };

export interface Facet {
  key: string;
  label: string;
  kind: FacetRef["kind"];
  // The zone the filter menu lists it under; the first two and duplicates have none.
  zone: ZoneId | null;
  ref: FacetRef;
  emptyLabel?: string;
  filledLabel?: string;
}

export interface FacetOption {
  value: string;
  label: string;
  count: number;
}

const presence = (key: string, label: string, zone: ZoneId, empty: string, filled: string): Facet => ({
  key: `presence:${key}`,
  label,
  kind: "presence",
  zone,
  ref: { kind: "presence", key },
  emptyLabel: empty,
  filledLabel: filled,
});
const list = (key: Exclude<ListValKey, "quality">, label: string, zone: ZoneId | null, empty: string, filled?: string): Facet => ({
  key: `list:${key}`,
  label,
  kind: "list",
  zone,
  ref: { kind: "list", key },
  emptyLabel: empty,
  ...(filled ? { filledLabel: filled } : {}),
});
const checkFacet = (checkId: string, name: string, zone: ZoneId | null): Facet => ({
  key: `check:${checkId}`,
  label: name,
  kind: "check",
  zone,
  ref: { kind: "check", checkId },
});

// The facets of the field layout, in its order, for its enabled fields.
export function filterFacets(layout: readonly FieldItem[]): Facet[] {
  const out: Facet[] = [];
  for (const item of layout) {
    if (!item.enabled) continue;
    const z = item.zone;
    const k = item.key;
    if (k === "bpm") out.push({ key: "bpm", label: translate("BPM"), kind: "bpm", zone: z, ref: { kind: "bpm" }, emptyLabel: translate("No BPM") });
    else if (k === "musicalKey") out.push(list("musicalKey", translate("Key"), z, translate("No key"), translate("Has key")));
    else if (k === "genresub") out.push(list("genre", translate("Genre"), z, translate("No genre")), list("subgenre", translate("Subgenre"), z, translate("No subgenre")));
    else if (k === "mood") out.push(list("mood", translate("Mood"), z, translate("No mood")));
    else if (k === "usecase") out.push(list("theme", translate("Use case"), z, translate("No use case")));
    else if (k === "tags") out.push(presence("tags", translate("Tags"), z, translate("No tags"), translate("Has tags")));
    else if (k === "desc") out.push(presence("desc", translate("Description"), z, translate("Empty"), translate("Filled")));
    else if (k === "notes") out.push(presence("notes", translate("Notes"), z, translate("Empty"), translate("Filled")));
    else if (k === "codes")
      out.push(presence("isrc", translate("ISRC"), z, translate("Empty"), translate("Filled")), presence("iswc", translate("ISWC"), z, translate("Empty"), translate("Filled")));
    else if (k === "versions") out.push(presence("versions", translate("Versions"), z, translate("No versions"), translate("Has versions")));
    else if (k === "stems") out.push({ key: "stems", label: translate("Stems"), kind: "stems", zone: z, ref: { kind: "stems" } });
    else if (k === "projectFolder") out.push(presence("files", translate("Files"), z, translate("No files"), translate("Has files")));
    else if (k.startsWith("check:")) out.push(checkFacet(k.slice(6), item.name, z));
    else if (k.startsWith("attr:") && item.kind === "vocab") {
      const listId = k.slice(5);
      out.push({
        key: `attr:${listId}`,
        label: item.name,
        kind: "attr",
        zone: z,
        ref: { kind: "attr", listId },
        emptyLabel: translate("No {field}", { field: item.name.toLocaleLowerCase(currentLocale()) }),
      });
    } else if (k.startsWith("attr:") && item.kind === "text") out.push(presence(k, item.name, z, translate("Empty"), translate("Filled")));
  }
  return out;
}

export const platformFacet = (): Facet => ({ key: "platform", label: translate("Platforms"), kind: "platform", zone: null, ref: { kind: "platform" } });
export const yearFacet = (): Facet => list("year", translate("Year"), null, translate("No date"));
export const dupFacet = (): Facet => ({ key: "dup", label: translate("Duplicate names"), kind: "dup", zone: null, ref: { kind: "dup" } });

// The bar's full list: Platforms and Year, the layout's facets, a facet for every given
// check the layout doesn't list, and duplicates where the view offers them.
export function barFacets(layoutFacets: readonly Facet[], checks: readonly { id: string; name: string }[], offerDuplicates: boolean): Facet[] {
  const out = [platformFacet(), yearFacet(), ...layoutFacets];
  for (const c of checks) if (!out.some((f) => f.key === `check:${c.id}`)) out.push(checkFacet(c.id, c.name, "checks"));
  if (offerDuplicates) out.push(dupFacet());
  return out;
}

const has = (v: readonly unknown[] | undefined) => !!v && v.length > 0;

export function facetActive(state: FilterState, facet: Facet): boolean {
  const ref = facet.ref;
  switch (ref.kind) {
    case "platform":
      return state.platformIds.length > 0 || state.statuses.length > 0;
    case "list":
      return has(state.listVals[ref.key]);
    case "attr":
      return has(state.attrVals[ref.listId]);
    case "dup":
      return has(state.listVals.quality);
    case "presence":
      return ref.key in state.presence;
    case "bpm":
      return state.bpm !== undefined || "bpm" in state.presence;
    case "stems":
      return state.stems !== undefined;
    case "check":
      return ref.checkId in state.checks;
  }
}

// The state with only this facet reset.
export function clearFacet(state: FilterState, facet: Facet): FilterState {
  const ref = facet.ref;
  const out: FilterState = { ...state, listVals: { ...state.listVals }, attrVals: { ...state.attrVals }, presence: { ...state.presence }, checks: { ...state.checks } };
  switch (ref.kind) {
    case "platform":
      out.platformIds = [];
      out.statuses = [];
      break;
    case "list":
      delete out.listVals[ref.key];
      break;
    case "attr":
      delete out.attrVals[ref.listId];
      break;
    case "dup":
      delete out.listVals.quality;
      break;
    case "presence":
      delete out.presence[ref.key];
      break;
    case "bpm":
      delete out.bpm;
      delete out.presence.bpm;
      break;
    case "stems":
      delete out.stems;
      break;
    case "check":
      delete out.checks[ref.checkId];
      break;
  }
  return out;
}

// Nothing for none, one or two joined with ", ", else the first two, " +" and the rest's number.
export function facetSummary(labels: readonly string[]): string {
  if (labels.length === 0) return "";
  if (labels.length <= 2) return labels.join(", ");
  return `${labels.slice(0, 2).join(", ")} +${labels.length - 2}`;
}

const upToTwo = (labels: readonly string[], n: number, singular: string, plural: string) =>
  labels.length <= 2 ? labels.join(", ") : countText(n, singular, plural);

const formatBpm = (n: number) => String(n).replace(".", currentLocale() === "ru-RU" ? "," : ".");

// What an active button says after its label; "" for an inactive facet and for duplicates.
export function facetButtonSummary(
  state: FilterState,
  facet: Facet,
  platforms: readonly { id: string; name: string }[],
  options: readonly FacetOption[] = [],
): string {
  if (!facetActive(state, facet)) return "";
  const ref = facet.ref;
  switch (ref.kind) {
    case "platform": {
      const names = state.platformIds.map((id) => platforms.find((p) => p.id === id)?.name ?? id);
      let text = names.length === 0 ? translate("any platform") : upToTwo(names, names.length, "platform", "platforms");
      if (state.statuses.length) {
        const labels = state.statuses.map((s: Status) => statusLabels[s].label);
        text += " · " + upToTwo(labels, labels.length, "status", "statuses");
      }
      return text;
    }
    case "list":
    case "attr": {
      const chosen = (ref.kind === "list" ? state.listVals[ref.key] : state.attrVals[ref.listId]) ?? [];
      const labels = chosen.map((v) =>
        v === EMPTY_MARK ? facet.emptyLabel ?? v : v === FILLED_MARK ? facet.filledLabel ?? v : options.find((o) => o.value === v)?.label ?? v,
      );
      return facetSummary(labels);
    }
    case "presence":
      return state.presence[ref.key] === "empty" ? facet.emptyLabel ?? "" : facet.filledLabel ?? "";
    case "bpm": {
      const range = state.bpm;
      if (!range) return facet.emptyLabel ?? "";
      if (range.min !== undefined && range.max !== undefined) return `${formatBpm(range.min)}–${formatBpm(range.max)}`;
      if (range.min !== undefined) return `${formatBpm(range.min)}+`;
      return translate("up to {n}", { n: formatBpm(range.max!) });
    }
    case "stems":
      return state.stems ? translate("Included") : translate("None");
    case "check":
      return state.checks[ref.checkId] ? translate("Done") : translate("Not yet");
    case "dup":
      return "";
  }
}

// ---- counted values ----

const commaValues = (v: string | null | undefined) => (v ?? "").split(",").map((s) => s.trim()).filter(Boolean);
export const writtenKey = (k: string) => k.trim().replace(/\s+/g, " ");

function counted(values: Iterable<string>): Map<string, number> {
  const out = new Map<string, number>();
  for (const v of values) out.set(v, (out.get(v) ?? 0) + 1);
  return out;
}

const collator = () => new Intl.Collator(currentLocale());
const byValue = (m: Map<string, number>): FacetOption[] => {
  const c = collator();
  return [...m].map(([value, count]) => ({ value, label: value, count })).sort((a, b) => c.compare(a.value, b.value));
};

export function facetValues(tracks: readonly Track[], ref: FacetRef | { kind: "quality" }, duplicateIds: ReadonlySet<string>): FacetOption[] {
  if (ref.kind === "quality" || ref.kind === "dup") {
    return [{ value: "dup", label: translate("Duplicate names"), count: tracks.filter((t) => duplicateIds.has(t.id)).length }];
  }
  if (ref.kind === "attr") {
    return byValue(counted(tracks.flatMap((t) => (t.attributes[ref.listId] ?? []).map((v) => v.trim()).filter(Boolean))));
  }
  if (ref.kind !== "list") return [];
  if (ref.key === "year") {
    const years = counted(tracks.filter((t) => t.year != null).map((t) => String(t.year)));
    return [...years].map(([value, count]) => ({ value, label: value, count })).sort((a, b) => Number(b.value) - Number(a.value));
  }
  if (ref.key === "musicalKey") {
    const groups = new Map<string, Map<string, number>>();
    for (const t of tracks) {
      if (!t.musicalKey || !t.musicalKey.trim()) continue;
      const written = writtenKey(t.musicalKey);
      const folded = foldText(written);
      const g = groups.get(folded) ?? new Map<string, number>();
      g.set(written, (g.get(written) ?? 0) + 1);
      groups.set(folded, g);
    }
    const c = collator();
    return [...groups]
      .map(([value, forms]) => {
        let label = "";
        let best = -1;
        let count = 0;
        for (const [form, n] of forms) {
          count += n;
          if (n > best || (n === best && form < label)) {
            label = form;
            best = n;
          }
        }
        return { value, label, count };
      })
      .sort((a, b) => c.compare(a.label, b.label));
  }
  const field = ref.key;
  return byValue(counted(tracks.flatMap((t) => commaValues(t[field]))));
}

// The pinned rows' counts: tracks without a value in the facet's field, and (keys) with one.
export function emptyCount(tracks: readonly Track[], ref: FacetRef): number {
  if (ref.kind === "list") {
    if (ref.key === "year") return tracks.filter((t) => (t.catalogDate == null || t.catalogDate.trim() === "") && t.year == null).length;
    if (ref.key === "musicalKey") return tracks.filter((t) => !hasValue(t, "musicalKey")).length;
    const key = ref.key;
    return tracks.filter((t) => commaValues(t[key]).length === 0).length;
  }
  if (ref.kind === "attr") return tracks.filter((t) => !hasValue(t, `attr:${ref.listId}`)).length;
  if (ref.kind === "presence") return tracks.filter((t) => !hasValue(t, ref.key)).length;
  // Counted as the presence entry filters (blank text), so the number is the rows it shows.
  if (ref.kind === "bpm") return tracks.filter((t) => !hasValue(t, "bpm")).length;
  return 0;
}
