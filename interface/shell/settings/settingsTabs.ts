// The tabs of the settings window: their ids, rail groups and titles, and the registry
// through which each tab's feature supplies its content. The rail shows a tab only once
// its content is registered, so a later feature's tab appears with that feature.

import type { ReactNode } from "react";
import type { ScheduleUndo } from "../../catalogue/changes";
import type { AskConfirm } from "../main/confirm";
import type { Database } from "../host";
import { readStored, writeStored } from "../../lib/storedValues";

export type SettingsTabId =
  | "you"
  | "appearance"
  | "files"
  | "platforms"
  | "vocab"
  | "fields"
  | "checks"
  | "inprogress"
  | "exchange"
  | "backups"
  | "shortcuts"
  | "about";

export type RailGroup = "General" | "Catalog" | "App";

export interface TabInfo {
  id: SettingsTabId;
  group: RailGroup;
  title: string;
}

// In rail order.
export const SETTINGS_TABS: readonly TabInfo[] = [
  { id: "you", group: "General", title: "Your details" },
  { id: "appearance", group: "General", title: "Appearance" },
  { id: "files", group: "Catalog", title: "Files" },
  { id: "platforms", group: "Catalog", title: "Platforms" },
  { id: "vocab", group: "Catalog", title: "Vocabularies" },
  { id: "fields", group: "Catalog", title: "Fields" },
  { id: "checks", group: "Catalog", title: "Checks" },
  { id: "inprogress", group: "Catalog", title: "In progress" },
  { id: "exchange", group: "Catalog", title: "Import & export" },
  { id: "backups", group: "Catalog", title: "Backups" },
  { id: "shortcuts", group: "App", title: "Keyboard shortcuts" },
  { id: "about", group: "App", title: "About" },
];

export const RAIL_GROUPS: readonly RailGroup[] = ["General", "Catalog", "App"];

// What the settings window hands every tab.
export interface SettingsTabContext {
  db: Database;
  onChanged(): void;
  onFlash(text: string): void;
  onScheduleUndo: ScheduleUndo;
  askConfirm: AskConfirm;
  onImport(): void;
  onScanFolder(): void;
  onRunSetup?(): void;
  onExport(): void;
  onClear(): void;
  onShowNoFiles(): void;
  // Grows when the Files tab should open its link step.
  linkRequest: number;
  // The Files tab took the link request.
  onLinkOpened?(): void;
  // Grows when tabs should read the catalogue again.
  dataVersion: number;
  // The program's version, once known.
  version: string | null;
  // Switches the window to another tab.
  goTab(id: SettingsTabId): void;
}

export type TabContent = (context: SettingsTabContext) => ReactNode;

const contents = new Map<SettingsTabId, TabContent>();

// A feature supplies a tab's content; the tab then shows in the rail. Null takes it away.
export function registerSettingsTab(id: SettingsTabId, content: TabContent | null): void {
  if (content) contents.set(id, content);
  else contents.delete(id);
}

export function tabContent(id: SettingsTabId): TabContent | undefined {
  return contents.get(id);
}

export function shownTabs(): TabInfo[] {
  return SETTINGS_TABS.filter((t) => contents.has(t.id));
}

const TAB_KEY = "kt.settingsTab";
const DEFAULT_TAB: SettingsTabId = "files";

const isTabId = (v: unknown): v is SettingsTabId => SETTINGS_TABS.some((t) => t.id === v);

// A tab the window can show: the asked one when shown, else the Files tab, else the
// first tab shown.
export function showableTab(asked: string | null | undefined): SettingsTabId {
  const shown = shownTabs();
  const has = (id: string | null | undefined) => shown.some((t) => t.id === id);
  if (has(asked)) return asked as SettingsTabId;
  if (has(DEFAULT_TAB)) return DEFAULT_TAB;
  return shown[0]?.id ?? DEFAULT_TAB;
}

// The tab shown last; absent, unknown or unreadable reads as the default.
export function rememberedTab(): SettingsTabId {
  const stored = readStored(TAB_KEY);
  return showableTab(isTabId(stored) ? stored : DEFAULT_TAB);
}

export function rememberTab(id: SettingsTabId): void {
  writeStored(TAB_KEY, id);
}
