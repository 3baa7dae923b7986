// What the column picker is given, and what its parts share.

import type { ImportTarget, MapContext, SheetAnalysis } from "../columns";
import { targetKey } from "../columns";
import type { ListWordChoice } from "../importengine";
import type { PlatformWord } from "../platformwords";
import type { Mapping } from "./mapping";

export const SKIP: ImportTarget = { kind: "skip" };

export type PickerMode = "choices" | "all" | "words";

export interface PickerProps {
  column: number;
  mode: PickerMode;
  mapping: Mapping;
  analysis: SheetAnalysis;
  context: MapContext;
  named: readonly (readonly string[])[];
  onMode(mode: PickerMode): void;
  onPick(target: ImportTarget): void;
  // A pick that leaves the picker open as it is (the alias toggles).
  onPickOpen(target: ImportTarget): void;
  // A press outside the picker, the headers and the guide.
  onClose(): void;
  onGiveBack(): void;
  onNext(): void;
  onBack(): void;
  // The title chain, and switching one of the title-like columns in or out of it.
  chain: readonly number[];
  onSwitchTitle(column: number): void;
  onWords(decisions: [string, ListWordChoice | null][], columnWords: readonly PlatformWord[]): void;
  onAssumed(assumed: "uploaded" | "not_uploaded" | "pending"): void;
}

export const sameChoice = (a: ImportTarget, b: ImportTarget) => {
  const ka = targetKey(a);
  return ka !== undefined ? ka === targetKey(b) : a.kind === b.kind && (a.kind !== "track" || (b.kind === "track" && a.key === b.key));
};

