// Reading for the found dialog: the music folders (or one folder) read into indexes, the
// catalogue's tracks, the remembered answers, and from them the findings, the scan model,
// the pairs of music folders and the answers the dialog starts with. Nothing is written.

import type { Database } from "../../shell/host";
import { listen } from "../../shell/host";
import { translate } from "../../shell/texts";
import { folderDisplayName, placeIsHere } from "../crumbs";
import { isReadCut, mountedVolumes, pathsExist, placeIndexCache, readPlaceIndex, type PlaceIndex, type VolumeInfo } from "../disk";
import { buildFindings, type SkippedFile } from "../findings";
import { baseName } from "../paths";
import {
  buildScanModel,
  initialAnswers,
  placePairs,
  withoutLeftOut,
  type Answers,
  type PlacePair,
  type Question,
  type ScanModel,
  type ScanTrack,
} from "../scanmodel";
import { loadFileAnswers, loadLinkedTracks, loadPlaces, type LinkedTrack, type Place } from "../storage";

export type FoundScope = "all" | "folder";

export interface FoundRead {
  model: ScanModel;
  indexes: PlaceIndex[];
  catalog: ScanTrack[];
  places: Place[];
  off: string[];
  skipped: SkippedFile[];
  pairs: PlacePair[];
  ticked: boolean;
  answers: Answers;
  // Path → size, built once per reading for the plan.
  sizes: Map<string, number>;
}

export interface ReadRequest {
  db: Database;
  scope: FoundScope;
  path?: string;
  tickNew?: boolean;
}

// A reading that ends with a sentence for the user.
export class ReadStop extends Error {}

function catalogEntry(t: LinkedTrack): ScanTrack {
  const files = [...t.files.map((f) => f.path ?? ""), t.projectFile ?? ""].filter((p) => p !== "");
  return { id: t.id, title: t.title, names: t.names, catalogNo: t.catalogNo, year: t.year, folder: t.folderPath, files };
}

// The questions that belong to the New tracks group.
export function isNewKind(q: Question, model: ScanModel): boolean {
  if (q.kind === "pairs") return true;
  const fresh = new Set(model.fresh.map((f) => f.id));
  if (q.kind === "unnamed") return q.trackId === undefined && fresh.has(q.findingId);
  if (q.kind === "shared") return q.findingIds.length > 0 && q.findingIds.every((id) => fresh.has(id));
  return false;
}

async function readAll(setText: (name: string | null) => void, places: Place[]): Promise<{ indexes: PlaceIndex[]; off: string[] }> {
  if (places.length === 0) throw new ReadStop(translate("Add a music folder first."));
  const volumes: VolumeInfo[] = await mountedVolumes().catch(() => []);
  const exists: boolean[] = await pathsExist(places.map((p) => p.path)).catch(() => places.map(() => false));
  const indexes: PlaceIndex[] = [];
  const off: string[] = [];
  for (const [i, place] of places.entries()) {
    const name = folderDisplayName(place.path);
    if (!placeIsHere(place, exists[i] === true, volumes)) {
      off.push(name);
      continue;
    }
    setText(name);
    try {
      indexes.push(await readPlaceIndex(place.path));
    } catch (e) {
      if (isReadCut(e)) throw e;
      off.push(name);
    }
  }
  setText(null);
  if (indexes.length === 0) throw new ReadStop(translate("None of your music folders is connected."));
  return { indexes, off };
}

// Reads and matches. `progress` gets the progress text; `current` tells whether this reading
// still counts (the dialog is open and no newer reading started): once it does not, the
// reading ends quietly with null.
export async function readFound(
  request: ReadRequest,
  progress: (text: string) => void,
  current: () => boolean = () => true,
): Promise<FoundRead | null> {
  const { db, scope } = request;
  let reading: string | null = scope === "folder" ? baseName(request.path ?? "") : null;
  progress(scope === "all" ? translate("Reading your music folders…") : translate("Reading {name}…", { name: reading ?? "" }));
  const stop = listen<{ done?: number }>("place-index-progress", (e) => {
    if (reading === null || !current()) return;
    progress(translate("Reading {name}… {n} files", { name: reading, n: Number(e.payload?.done ?? 0) }));
  });
  try {
    let places: Place[] = [];
    let indexes: PlaceIndex[];
    let off: string[] = [];
    if (scope === "all") {
      places = await loadPlaces(db);
      ({ indexes, off } = await readAll(
        (name) => {
          reading = name;
          if (name !== null && current()) progress(translate("Reading {name}…", { name }));
        },
        places,
      ));
    } else {
      try {
        indexes = [await readPlaceIndex(request.path ?? "")];
        places = await loadPlaces(db).catch(() => []);
      } catch (e) {
        throw failure(e);
      }
    }
    reading = null;
    if (!current()) return null;
    try {
      return await matchRead(request, indexes, places, off, progress, current);
    } catch (e) {
      throw failure(e);
    }
  } finally {
    stop();
  }
}

function failure(e: unknown): Error {
  if (isReadCut(e) || e instanceof ReadStop) return e;
  return new ReadStop(translate("Couldn’t read the folder. Check the drive is connected, then try again."));
}

async function matchRead(
  request: ReadRequest,
  indexes: PlaceIndex[],
  places: Place[],
  off: string[],
  progress: (text: string) => void,
  current: () => boolean,
): Promise<FoundRead | null> {
  const { db, scope } = request;
  placeIndexCache.update(indexes);
  progress(translate("Matching files to tracks…"));
  const [linked, remembered] = await Promise.all([loadLinkedTracks(db), loadFileAnswers(db).catch(() => new Map<string, string>())]);
  if (!current()) return null;
  const catalog = linked.map(catalogEntry);
  // In scope "all" a music folder that is a copy of another is read and cached, not matched.
  const copies = new Set(scope === "all" ? places.filter((p) => p.backupOf !== null).map((p) => p.path) : []);
  const matched = indexes.filter((i) => !copies.has(i.root));
  const scan = withoutLeftOut(buildFindings(matched), remembered);
  const model = buildScanModel(scan, catalog, scope);
  const pairs =
    scope === "all"
      ? placePairs(
          model,
          places,
          catalog.map((t) => t.folder).filter((f): f is string => f !== null),
        ).filter((p) => !remembered.has(p.key))
      : [];
  const tickNew = request.tickNew ?? scope === "folder";
  const onlyNewQuestions = model.questions.every((q) => isNewKind(q, model));
  const ticked = tickNew || (model.ready.length === 0 && onlyNewQuestions);
  // Scope "all" starts every entry unticked; project-only entries always do.
  const answers = initialAnswers(model, ticked ? "folder" : "all");
  const sizes = new Map<string, number>();
  for (const index of indexes) for (const f of index.audio) sizes.set(f.path, f.size);
  return { model, indexes: matched, catalog, places, off, skipped: scan.skipped, pairs, ticked, answers, sizes };
}
