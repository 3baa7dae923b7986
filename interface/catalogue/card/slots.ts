// Sections other features draw inside the card. The in-progress work (to-dos and fix notes)
// belongs to the board; the card draws whatever that feature registers here, below its
// zones, and hands it the card's own save rule so every edit gets one undo entry.

import type { ReactNode } from "react";
import type { Database } from "../../shell/host";
import type { CardSaves } from "./cardSaves";

export interface CardWorkContext {
  db: Database;
  trackId: string;
  title: string;
  // "catalog" or "in_progress", as the card last read it.
  stage: string;
  // The card's save rule: snapshot, write, stamp, one undo entry.
  edit: CardSaves["saveWithUndo"];
  notice(text: string): void;
  // Reload the card (its header counts follow the sections' changes).
  reloadCard(): void;
  // Each section reports its open state as it changes ("todos", "fixes"); one that has not
  // reported counts as open.
  reportOpen?(section: "todos" | "fixes", open: boolean): void;
  // The card's "open all" / "close all": a new request (a higher `seq`) asks every section
  // to take `open`.
  openRequest?: { seq: number; open: boolean } | null;
}

export type CardWorkRenderer = (context: CardWorkContext) => ReactNode;

let workSections: CardWorkRenderer | null = null;

export function setCardWorkSections(render: CardWorkRenderer | null): void {
  workSections = render;
}

export function cardWorkSections(): CardWorkRenderer | null {
  return workSections;
}

// The Files zone's contents (versions, stems, the project and its folders, file actions)
// belong to the music files feature; until it registers here the zone is left out.
export interface CardFilesContext {
  db: Database;
  trackId: string;
  title: string;
  // The zone's own name in the field layout.
  label: string;
  fill: boolean;
  // Where "Has stems" stands: in the tree's stems line (the versions and stems fields share a
  // zone), beside the zone, or nowhere (the stems field is off).
  stemsPlace: "tree" | "apart" | "off";
  // Changes whenever the card read the track again (after an edit, an undo or a redo).
  stamp: unknown;
  // The card's save rule, run as the card's change runner.
  edit: CardSaves["saveWithUndo"];
  notice(text: string): void;
  // Whether the card still shows this track.
  shownId(): string | null;
  // Whether the Files zone is open, and opening every zone of the card.
  zoneOpen: boolean;
  openZones(): void;
}
export type CardFilesRenderer = (context: CardFilesContext) => ReactNode;
let filesSection: CardFilesRenderer | null = null;
export function setCardFilesSection(render: CardFilesRenderer | null): void {
  filesSection = render;
}
export function cardFilesSection(): CardFilesRenderer | null {
  return filesSection;
}

// The releases a catalogue track belongs to, under its platform rows; the releases feature
// registers it once it has its card view.
export interface CardReleasesContext {
  trackId: string;
  // The track's own ISRC as stored.
  isrc: string | null;
  // The card's guard: runs a write; on failure says "Couldn't save {what} — {err}".
  guard(what: string, write: () => unknown): Promise<boolean>;
  notice(text: string): void;
}
export type CardReleasesRenderer = (context: CardReleasesContext) => ReactNode;
let releasesBlock: CardReleasesRenderer | null = null;
export function setCardReleasesBlock(render: CardReleasesRenderer | null): void {
  releasesBlock = render;
}
export function cardReleasesBlock(): CardReleasesRenderer | null {
  return releasesBlock;
}
