// The catalogue table's menus as specs for `ContextMenu`: the row menu, the platform-head
// menu, the column-head and title-head menus and the empty-area menu. Builders only: what
// an entry runs comes from the environment the main window hands in.

import { translate, translatePlural } from "../../shell/texts";
import { shortcutLabel } from "../../shell/shortcuts";
import type { List } from "../lists";
import type { Platform } from "../platforms";
import { emptyFilterState, hasActiveFilter, type FilterState } from "../search";
import { statusLabels, statusOrder, type Status } from "../statuses";
import { tagLineLists, type Track } from "../store";
import type { TableContext } from "../table";
import type { MenuEntry, MenuItem, MenuSpec } from "./ContextMenu";

export interface CheckInfo {
  id: string;
  name: string;
}

export interface HeadInfo {
  key: string;
  head: string;
}

// What the menus act with.
export interface MenuEnv {
  lists: readonly List[];
  activeList: string;
  // The active list's platforms, in column order.
  platforms: readonly Platform[];
  checks: readonly CheckInfo[];
  selectedTrackId: string | null;
  table: TableContext | null;
  // The columns of the field layout, for the head menus' titles.
  heads: readonly HeadInfo[];
  onSelectTrack(id: string): void;
  onMoveTracks(ids: string[], listId: string | null): void;
  // Absent until the stage and export features exist; so are their entries.
  onSetStage?(ids: string[], stage: "in_progress"): void;
  onDuplicateTracks(ids: string[]): void;
  onDeleteTracks(ids: string[]): void;
  onExportTracks?(ids: string[]): void;
  onOpenSettings(tab?: string): void;
  onAddTrack(): void;
  // The release picker anchored at the row; picks call `onAddToRelease`.
  pickRelease(ids: string[], at: { x: number; y: number }, label: string): void;
  setMany(platform: Platform, ids: string[], status: Status): void;
  bulkCheck(check: CheckInfo, done: boolean, ids: string[]): void;
  copy(label: string, text: string | (() => Promise<string> | string), failure?: (error: string) => string): void;
  readTags(track: Track): Promise<string>;
  readDescription(track: Track): Promise<string>;
  openPath(path: string, failure: string): void;
  hidePlatform(platform: Platform): void;
  resetColumns(): void;
  openColumns(): void;
}

const sep = "sep" as const;
const hasCheck = (t: Track | undefined, id: string) => Boolean(t?.attributes[id]?.length);

// The platform-head menu shows "Rejected" for rejected, else the status's label.
const showOnlyLabel = (s: Status) => (s === "rejected" ? translate("Rejected") : statusLabels[s].label);

function statusEntries(id: string, act: (s: Status) => void): MenuItem[] {
  return statusOrder.map((s) => ({ id: `${id}:${s}`, label: statusLabels[s].label, dot: s, onSelect: () => act(s) }));
}

export function rowMenu(env: MenuEnv, track: Track, targets: string[], byId: ReadonlyMap<string, Track>, at: { x: number; y: number }): MenuSpec {
  const n = targets.length;
  const one = n === 1;
  const items: MenuItem[] = [];
  if (one && env.selectedTrackId !== track.id) {
    items.push({ id: "open", label: translate("Open"), hint: shortcutLabel("↵"), onSelect: () => env.onSelectTrack(track.id) }, sep);
  }
  if (env.platforms.length > 0) {
    items.push({
      id: "status",
      label: translate("Status"),
      items: env.platforms.map((p) => ({
        id: `status:${p.id}`,
        label: p.name,
        dot: one ? (track.statusByPlatform[p.id] ?? "not_marked") : undefined,
        items: statusEntries(`status:${p.id}`, (s) => env.setMany(p, targets, s)),
      })),
    });
  }
  if (env.checks.length > 0) {
    const sub: MenuItem[] = env.checks.map((c): MenuEntry => {
      if (one) {
        const done = hasCheck(track, c.id);
        return { id: `check:${c.id}`, label: c.name, checked: done, onSelect: () => env.bulkCheck(c, !done, targets) };
      }
      const have = targets.filter((id) => hasCheck(byId.get(id), c.id)).length;
      return {
        id: `check:${c.id}`,
        label: `${c.name} · ${have}/${n}`,
        items: [
          { id: `check:${c.id}:done`, label: translate("Mark done"), disabled: have === n, onSelect: () => env.bulkCheck(c, true, targets) },
          { id: `check:${c.id}:clear`, label: translate("Clear"), disabled: have === 0, onSelect: () => env.bulkCheck(c, false, targets) },
        ],
      };
    });
    items.push({ id: "checks", label: translate("Checks"), items: sub });
  }
  items.push({
    id: "release",
    label: one ? translate("Add to release…") : translate("Add {n} to release…", { n }),
    onSelect: () => env.pickRelease(targets, at, translate("Add to a release")),
  });
  const others = env.lists.filter((l) => l.id !== env.activeList);
  const clearTicks = () => env.table?.setTicked([]);
  items.push(
    others.length > 0
      ? {
          id: "move",
          label: translate("Move to list"),
          items: others.map((l) => ({
            id: `move:${l.id}`,
            label: l.name,
            onSelect: () => {
              env.onMoveTracks(targets, l.id);
              clearTicks();
            },
          })),
        }
      : { id: "move", label: translate("Move to list"), disabled: true, note: translate("There is nowhere else to move it — make another list first.") },
  );
  const setStage = env.onSetStage;
  if (setStage) {
    items.push({
      id: "back",
      label: one ? translate("Back to in progress") : translate("Send {n} back to in progress", { n }),
      note: translate("Takes it back out of the catalog"),
      onSelect: () => setStage(targets, "in_progress"),
    });
  }
  items.push(sep, {
    id: "duplicate",
    label: one ? translate("Duplicate") : translatePlural(n, "Duplicate {n} tracks", "Duplicate {n} tracks"),
    hint: shortcutLabel("⌘D"),
    note: translate("Copies what describes the music — not statuses, codes or files"),
    onSelect: () => env.onDuplicateTracks(targets),
  });
  items.push(sep);
  if (!one) {
    const titles = () => targets.map((id) => byId.get(id)?.title ?? "").join("\n");
    items.push({ id: "copy", label: translatePlural(n, "Copy {n} titles", "Copy {n} titles"), onSelect: () => env.copy(translate("Titles"), titles) });
  } else {
    const copyItems: MenuItem[] = [{ id: "copy:title", label: translate("Title"), onSelect: () => env.copy(translate("Title"), track.title) }];
    const hasTagWords =
      track.tagCount > 0 || Boolean(track.genre || track.mood || track.theme) || tagLineLists.some((l) => (track.attributes[l]?.length ?? 0) > 0);
    if (hasTagWords) {
      copyItems.push({
        id: "copy:tags",
        label: translate("All tags"),
        onSelect: () => env.copy(translate("All tags"), () => env.readTags(track), (error) => translate("Couldn't copy the tags — {error}", { error })),
      });
    }
    if (track.hasDescription) {
      copyItems.push({
        id: "copy:desc",
        label: translate("Description"),
        onSelect: () =>
          env.copy(translate("Description"), () => env.readDescription(track), (error) => translate("Couldn't copy the description — {error}", { error })),
      });
    }
    if (track.isrc?.trim()) copyItems.push({ id: "copy:isrc", label: translate("ISRC"), onSelect: () => env.copy(translate("ISRC"), track.isrc ?? "") });
    if (track.iswc?.trim()) copyItems.push({ id: "copy:iswc", label: translate("ISWC"), onSelect: () => env.copy(translate("ISWC"), track.iswc ?? "") });
    if (track.catalogNo?.trim()) {
      copyItems.push({ id: "copy:number", label: translate("Catalog number"), onSelect: () => env.copy(translate("Catalog number"), track.catalogNo ?? "") });
    }
    items.push({ id: "copy", label: translate("Copy"), items: copyItems });
    if (track.folderPath) {
      const path = track.folderPath;
      items.push({
        id: "files",
        label: translate("Show files in File Explorer"),
        note: path,
        onSelect: () => env.openPath(path, translate("Couldn't open the folder — it may have moved.")),
      });
    }
    if (track.projectFile) {
      const path = track.projectFile;
      items.push({
        id: "project",
        label: translate("Open project"),
        note: path,
        onSelect: () => env.openPath(path, translate("Couldn't open the project — it may have moved.")),
      });
    }
  }
  const exportTracks = env.onExportTracks;
  if (!one && exportTracks) {
    items.push({
      id: "export",
      label: translatePlural(n, "Export {n} tracks…", "Export {n} tracks…"),
      note: translate("As a spreadsheet, with the columns you pick"),
      onSelect: () => exportTracks(targets),
    });
  }
  items.push(sep, {
    id: "delete",
    label: one ? translate("Delete track") : translatePlural(n, "Delete {n} tracks", "Delete {n} tracks"),
    hint: shortcutLabel("⌘⌫"),
    danger: true,
    onSelect: () => env.onDeleteTracks(targets),
  });
  return { title: one ? undefined : translatePlural(n, "{n} track", "{n} tracks"), items };
}

// The column entries every head menu and the empty-area menu end with.
function columnEntries(env: MenuEnv): MenuItem[] {
  return [
    sep,
    { id: "columns", label: translate("Columns…"), onSelect: () => env.openColumns() },
    { id: "reset-columns", label: translate("Reset columns"), note: translate("Back to the default order and the default set"), onSelect: () => env.resetColumns() },
  ];
}

const exactlyPlatform = (f: FilterState, platformId: string, status: Status) =>
  f.platformIds.length === 1 && f.platformIds[0] === platformId && f.statuses.length === 1 && f.statuses[0] === status;

export function platformHeadMenu(env: MenuEnv, platform: Platform): MenuSpec {
  const search = env.table?.search;
  const facets = search?.facets ?? emptyFilterState();
  const setFacets = (f: FilterState) => search?.setFacets(f);
  const items: MenuItem[] = statusOrder.map((s) => {
    const on = exactlyPlatform(facets, platform.id, s);
    return {
      id: `only:${s}`,
      label: translate("Show only: {status} here", { status: showOnlyLabel(s) }),
      checked: on,
      onSelect: () => setFacets(on ? { ...facets, platformIds: [], statuses: [] } : { ...facets, platformIds: [platform.id], statuses: [s] }),
    };
  });
  items.push({
    id: "clear-platform",
    label: translate("Clear platform filter"),
    disabled: facets.platformIds.length === 0,
    onSelect: () => setFacets({ ...facets, platformIds: [], statuses: [] }),
  });
  const ticked = env.table?.ticked ?? [];
  if (ticked.length > 0) {
    items.push(sep, {
      id: "set-selected",
      label: translatePlural(ticked.length, "Set for {n} selected", "Set for {n} selected"),
      items: statusEntries("set-selected", (s) => env.setMany(platform, [...ticked], s)),
    });
  }
  items.push(
    sep,
    { id: "hide", label: translate("Hide this platform"), note: translate("Archives it everywhere. Past statuses are kept."), onSelect: () => env.hidePlatform(platform) },
    { id: "settings", label: translate("Platform settings…"), onSelect: () => env.onOpenSettings("platforms") },
  );
  return { title: platform.name, items };
}

export function columnHeadMenu(env: MenuEnv, key: string): MenuSpec {
  const info = env.heads.find((h) => h.key === key);
  const name = info?.head.trim() || translate("Field");
  return {
    title: name,
    items: [{ id: "hide", label: translate("Hide “{name}”", { name }), onSelect: () => env.table?.columns.changeVisibility({ [key]: false }) }, ...columnEntries(env)],
  };
}

export function titleHeadMenu(env: MenuEnv): MenuSpec {
  const sort = env.table?.sort ?? { key: null, dir: "asc" as const };
  const setSort = (s: typeof sort) => env.table?.setSort(s);
  const clear = (): MenuEntry => ({
    id: "clear-sort",
    label: translate("Clear sort"),
    disabled: sort.key === null,
    note: sort.key === null ? translate("Already in the default order — newest first.") : translate("Back to newest first"),
    onSelect: () => setSort({ key: null, dir: "asc" }),
  });
  const items: MenuItem[] = [
    { id: "az", label: translate("Sort A → Z"), onSelect: () => setSort({ key: "title", dir: "asc" }) },
    { id: "za", label: translate("Sort Z → A"), onSelect: () => setSort({ key: "title", dir: "desc" }) },
    clear(),
  ];
  const realList = env.lists.some((l) => l.id === env.activeList);
  if (realList && env.platforms.length > 0) {
    items.push(
      sep,
      { id: "n19", label: translate("Sort by number 1 → 9"), onSelect: () => setSort({ key: "number", dir: "asc" }) },
      { id: "n91", label: translate("Sort by number 9 → 1"), onSelect: () => setSort({ key: "number", dir: "desc" }) },
      { ...clear(), id: "clear-sort-number" },
    );
  }
  return { title: translate("Track"), items: [...items, ...columnEntries(env)] };
}

export function emptyAreaMenu(env: MenuEnv): MenuSpec {
  const table = env.table;
  const shown = table?.shownIds ?? [];
  const ticked = table?.ticked ?? [];
  const filtered = Boolean(table && (table.search.query.trim() !== "" || hasActiveFilter(table.search.facets)));
  return {
    items: [
      { id: "add", label: translate("Add track"), hint: shortcutLabel("⌘N"), onSelect: () => env.onAddTrack() },
      { id: "all", label: translate("Select all"), hint: shortcutLabel("⌘A"), disabled: shown.length === 0, onSelect: () => table?.setTicked(shown) },
      { id: "none", label: translate("Clear selection"), hint: shortcutLabel("Esc"), disabled: ticked.length === 0, onSelect: () => table?.setTicked([]) },
      sep,
      {
        id: "clear-filters",
        label: translate("Clear search & filters"),
        disabled: !filtered,
        note: filtered ? undefined : translate("Nothing is filtered right now."),
        onSelect: () => {
          table?.search.setQuery("");
          table?.search.setFacets(emptyFilterState());
        },
      },
      ...columnEntries(env),
    ],
  };
}
