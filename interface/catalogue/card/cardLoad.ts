// What the card reads for one track, all at once, and the catalogue-wide option sources its
// pickers and suggestions offer.

import type { Database } from "../../shell/host";
import { loadTrackStatuses, type TrackStatusRow } from "../statuses";
import {
  listTitleHistory,
  loadAllAttributeValues,
  loadAllTagNames,
  loadMetadataValues,
  loadTagPairs,
  loadTrackTags,
  loadTrackVersions,
  readTrack,
  readTrackAttributes,
  type MetadataValues,
  type TitleHistoryEntry,
  type TrackDetail,
  type TrackVersionRow,
} from "../store";
import { loadWork, type FixNote, type Todo } from "../todos";
import { tagGraph, type TagGraph } from "./tagSuggest";

export interface CardData {
  track: TrackDetail;
  statuses: TrackStatusRow[];
  tags: string[];
  versions: TrackVersionRow[];
  history: TitleHistoryEntry[];
  attributes: Record<string, string[]>;
  work: { todos: Todo[]; fixes: FixNote[] };
}

// The seven reads of a track in parallel; null when the track is gone.
export async function readCardData(db: Database, trackId: string): Promise<CardData | null> {
  const [track, statuses, tags, versions, history, attributes, work] = await Promise.all([
    readTrack(db, trackId),
    loadTrackStatuses(db, trackId),
    loadTrackTags(db, trackId),
    loadTrackVersions(db, trackId),
    listTitleHistory(db, trackId),
    readTrackAttributes(db, trackId),
    loadWork(db, trackId),
  ]);
  if (!track) return null;
  return { track, statuses, tags, versions, history, attributes, work };
}

export interface CardOptions {
  metadata: MetadataValues;
  attributes: Record<string, string[]>;
  tagNames: string[];
  graph: TagGraph;
}

export async function readCardOptions(db: Database): Promise<CardOptions> {
  const [metadata, attributes, tagNames, pairs] = await Promise.all([
    loadMetadataValues(db),
    loadAllAttributeValues(db),
    loadAllTagNames(db),
    loadTagPairs(db),
  ]);
  return { metadata, attributes, tagNames, graph: tagGraph(pairs) };
}

// A stored category text as chips: split on ",", trimmed, empties dropped.
export const splitValues = (text: string | null | undefined): string[] =>
  (text ?? "")
    .split(",")
    .map((v) => v.trim())
    .filter(Boolean);
