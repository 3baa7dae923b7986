// Pairs of music folders that hold the same songs, answering their questions by place,
// and the scan without the files the user left out.

import type { Finding, FindingFiles, ScanFindings } from "../findings";
import type { Place } from "../storage";
import { isUnder, pathKey } from "../paths";
import type { SizedPath } from "../trackfolders";
import { findingFolder } from "./common";
import type { PlacePair, ScanModel } from "./types";

type PlaceRef = Pick<Place, "id" | "path">;

function placeOfFolder(folder: string | null, places: readonly PlaceRef[]): PlaceRef | null {
  if (folder === null) return null;
  let best: PlaceRef | null = null;
  for (const p of places) if (isUnder(folder, p.path) && (best === null || p.path.length > best.path.length)) best = p;
  return best;
}

export function placePairs(model: ScanModel, places: readonly PlaceRef[], trackFolders: readonly string[], minimum = 2): PlacePair[] {
  const order = new Map(places.map((p, i) => [p.id, i]));
  const pairs = new Map<string, PlacePair>();
  const optionIds = new Set<string>();
  for (const q of model.questions) {
    if (q.kind !== "folders" || q.why !== "copies" || q.options.length !== 2) continue;
    const [pa, pb] = q.options.map((o) => placeOfFolder(findingFolder(o), places));
    if (!pa || !pb || pa.id === pb.id) continue;
    const [a, b] = order.get(pa.id)! < order.get(pb.id)! ? [pa, pb] : [pb, pa];
    const key = `places:${a.id}|${b.id}`;
    const pair = pairs.get(key) ?? { key, a: a.id, b: b.id, questions: [], aOwn: 0, bOwn: 0 };
    pair.questions.push(q.key);
    pairs.set(key, pair);
    for (const o of q.options) optionIds.add(o.id);
  }
  if (pairs.size === 0) return [];
  const own = new Map<string, number>();
  const count = (folder: string | null) => {
    const place = placeOfFolder(folder, places);
    if (place) own.set(place.id, (own.get(place.id) ?? 0) + 1);
  };
  const findings: Finding[] = [...model.ready.map((r) => r.finding), ...model.fresh];
  for (const q of model.questions) {
    if (q.kind === "folders") findings.push(...q.options);
    if (q.kind === "twins") findings.push(q.finding);
  }
  const counted = new Set<string>();
  for (const f of findings) {
    if (optionIds.has(f.id) || counted.has(f.id)) continue;
    counted.add(f.id);
    count(findingFolder(f));
  }
  for (const folder of trackFolders) count(folder);
  const out: PlacePair[] = [];
  for (const pair of pairs.values()) {
    pair.aOwn = own.get(pair.a) ?? 0;
    pair.bOwn = own.get(pair.b) ?? 0;
    if (pair.questions.length >= minimum) out.push(pair);
  }
  return out;
}

// The option of each of the pair's questions that lies in the chosen place.
export function answersForPlace(model: ScanModel, pair: PlacePair, placePath: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const q of model.questions) {
    if (q.kind !== "folders" || !pair.questions.includes(q.key)) continue;
    const option = q.options.find((o) => {
      const folder = findingFolder(o);
      return folder !== null && isUnder(folder, placePath);
    });
    if (option) out[q.key] = option.id;
  }
  return out;
}

export function withoutLeftOut(scan: ScanFindings, answers: ReadonlyMap<string, string> | Record<string, string>): ScanFindings {
  const entries = answers instanceof Map ? [...answers] : Object.entries(answers);
  const out = new Set(entries.filter(([, a]) => a === "out").map(([k]) => pathKey(k)));
  if (out.size === 0) return scan;
  const isOut = (p: string) => out.has(pathKey(p));
  const keep = (list: SizedPath[]) => list.filter((f) => !isOut(f.path));
  const findings: Finding[] = [];
  for (const f of scan.findings) {
    const files: FindingFiles = {
      ...f.files,
      projectFile: f.files.projectFile !== null && isOut(f.files.projectFile) ? null : f.files.projectFile,
      versions: keep(f.files.versions),
      stems: keep(f.files.stems),
    };
    const unnamed = f.unnamed.filter((p) => !isOut(p));
    const empty =
      files.projectFile === null && files.versions.length === 0 && files.stems.length === 0 && (files.masters ?? []).length === 0 && unnamed.length === 0;
    if (!empty) findings.push({ ...f, files, unnamed });
  }
  const result: ScanFindings = {
    findings,
    skipped: scan.skipped,
    stray: scan.stray.map((s) => ({ ...s, files: keep(s.files) })).filter((s) => s.files.length > 0),
  };
  const shared = (scan.shared ?? []).filter((s) => !isOut(s.file));
  if (shared.length > 0) result.shared = shared;
  const pairs = (scan.pairs ?? [])
    .map((p) => {
      const at = p.renders.map((r, i) => (isOut(r) ? -1 : i)).filter((i) => i >= 0);
      return { ...p, renders: at.map((i) => p.renders[i]), proposed: at.map((i) => p.proposed[i]) };
    })
    .filter((p) => p.renders.length > 0);
  if (pairs.length > 0) result.pairs = pairs;
  return result;
}
