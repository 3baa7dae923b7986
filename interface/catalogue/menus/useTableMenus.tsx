// Registers the table's menus and bulk bar with its seams while the library view is shown.
// The seams read the latest props through a ref, so a registration lasts the whole mount.

import { useEffect, useRef } from "react";
import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import type { ScheduleUndo } from "../changes";
import { useFieldLayout, loadChecks } from "../fields";
import type { List } from "../lists";
import type { Platform } from "../platforms";
import { releaseKindLabel, type Release } from "../releases";
import type { StatusPatch } from "../statuses";
import type { Track } from "../store";
import { setTableSeams, tableContext, tableSeams, type TableSeams } from "../table";
import { BulkBar } from "./BulkBar";
import { openContextMenu, openSearchPicker } from "./ContextMenu";
import { bulkCheck, copyText, hidePlatform, openPathOrSay, readDescription, readTagLine, resetColumns, setBulkStatus, setMany, type ActionDeps } from "./menuActions";
import { columnHeadMenu, emptyAreaMenu, platformHeadMenu, rowMenu, titleHeadMenu, type CheckInfo, type MenuEnv } from "./menuSpecs";

export interface TableMenusProps {
  db: Database;
  tracks: readonly Track[];
  lists: readonly List[];
  activeList: string;
  // The active list's platforms.
  platforms: readonly Platform[];
  releases: readonly Release[];
  selectedTrackId: string | null;
  onSelectTrack(id: string): void;
  onMoveTracks(ids: string[], listId: string | null): void;
  onAddToRelease(ids: string[], release: { id: string } | { title: string }): void;
  // Absent until their features exist; their entries are absent with them.
  onSetStage?(ids: string[], stage: "in_progress"): void;
  onDuplicateTracks(ids: string[]): void;
  onDeleteTracks(ids: string[]): void;
  onExportTracks?(ids: string[]): void;
  onOpenSettings(tab?: string): void;
  onAddTrack(): void;
  onBulkApplied(patch?: StatusPatch): void;
  onChecksPatched(patch: { trackIds: string[]; checkId: string; done: boolean }): void;
  onScheduleUndo: ScheduleUndo;
  onToast(text: string): void;
}

// The release picker of the row menu and the bulk bar.
export function pickRelease(props: Pick<TableMenusProps, "releases" | "onAddToRelease">, ids: string[], anchor: HTMLElement | null, label: string): void {
  openSearchPicker({
    anchor,
    label,
    placeholder: translate("Find or name a release…"),
    items: props.releases.map((r) => ({ id: r.id, label: r.title, meta: releaseKindLabel(r.kind) })),
    emptyNote: translate("No releases yet — type a name to start one."),
    createLabel: (title) => translate("+ New release “{title}”", { title }),
    pick: (id) => props.onAddToRelease(ids, { id }),
    create: (title) => props.onAddToRelease(ids, { title }),
  });
}

const rowAt = (trackId: string) => document.querySelector<HTMLElement>(`.track-row[data-track-id="${CSS.escape(trackId)}"]`);

export function useTableMenus(props: TableMenusProps): void {
  const live = useRef(props);
  live.current = props;
  const layout = useFieldLayout();
  const layoutRef = useRef(layout);
  layoutRef.current = layout;

  useEffect(() => {
    // The tracks by id, built again only when the loaded tracks change.
    let indexed: readonly Track[] | null = null;
    let byId = new Map<string, Track>();
    const tracksById = () => {
      if (indexed !== live.current.tracks) {
        indexed = live.current.tracks;
        byId = new Map(indexed.map((t) => [t.id, t]));
      }
      return byId;
    };
    const deps = (): ActionDeps => {
      const p = live.current;
      return {
        db: p.db,
        onBulkApplied: p.onBulkApplied,
        onChecksPatched: p.onChecksPatched,
        onScheduleUndo: p.onScheduleUndo,
        onToast: p.onToast,
        onReload: () => p.onBulkApplied(),
      };
    };
    const checks = (): CheckInfo[] => {
      const enabled = new Set(layoutRef.current.filter((i) => i.kind === "check" && i.enabled).map((i) => i.key.slice(6)));
      return loadChecks()
        .filter((c) => c.enabled && enabled.has(c.id))
        .map((c) => ({ id: c.id, name: c.name }));
    };
    const env = (): MenuEnv => {
      const p = live.current;
      const table = tableContext();
      return {
        lists: p.lists,
        activeList: p.activeList,
        platforms: p.platforms,
        checks: checks(),
        selectedTrackId: p.selectedTrackId,
        table,
        heads: layoutRef.current.map((i) => ({ key: i.key, head: i.head })),
        onSelectTrack: p.onSelectTrack,
        onMoveTracks: p.onMoveTracks,
        onSetStage: p.onSetStage,
        onDuplicateTracks: p.onDuplicateTracks,
        onDeleteTracks: p.onDeleteTracks,
        onExportTracks: p.onExportTracks,
        onOpenSettings: p.onOpenSettings,
        onAddTrack: p.onAddTrack,
        pickRelease: (ids, at, label) => pickRelease(p, ids, rowAt(ids[0]) ?? document.elementFromPoint(at.x, at.y) as HTMLElement | null, label),
        setMany: (platform, ids, status) => void setMany(deps(), platform, ids, status),
        bulkCheck: (check, done, ids) => void bulkCheck(deps(), check, done, ids),
        copy: (label, text, failure) => void copyText(p.onToast, label, typeof text === "function" ? text : () => text, failure),
        readTags: (track) => readTagLine(p.db, track),
        readDescription: (track) => readDescription(p.db, track.id),
        openPath: (path, failure) => void openPathOrSay(path, failure, p.onToast),
        hidePlatform: (platform) => void hidePlatform(deps(), platform),
        resetColumns: () => resetColumns(tableContext()),
        openColumns: () => {
          const t = tableContext();
          if (t) tableSeams().openColumnsChooser?.({ listId: t.columns.listId, hiddenByWidth: [...t.columns.hiddenByWidth] });
        },
      };
    };
    const point = (x: number, y: number) => ({ clientX: x, clientY: y });
    const own: TableSeams = {
      openRowMenu: ({ track, targets, x, y, onClose }) => {
        openContextMenu(point(x, y), { ...rowMenu(env(), track, targets, tracksById(), { x, y }), onClose });
      },
      openHeadMenu: ({ head, x, y }) => {
        const e = env();
        if (head === "title") return openContextMenu(point(x, y), titleHeadMenu(e));
        if (head.startsWith("platform:")) {
          const platform = e.platforms.find((p) => p.id === head.slice(9));
          if (platform) openContextMenu(point(x, y), platformHeadMenu(e, platform));
          return;
        }
        openContextMenu(point(x, y), columnHeadMenu(e, head));
      },
      openEmptyAreaMenu: ({ x, y }) => openContextMenu(point(x, y), emptyAreaMenu(env())),
      renderBulkBar: (ticked, clear) => {
        const p = live.current;
        const table = tableContext();
        return (
          <BulkBar
            ticked={ticked}
            clear={clear}
            platforms={p.platforms}
            checks={checks()}
            lists={p.lists}
            activeList={p.activeList}
            tracksById={tracksById()}
            shownIds={table?.shownIds ?? []}
            applyStatus={(ids, platforms, status, where) => setBulkStatus(deps(), ids, platforms, status, where)}
            bulkCheck={(check, done, ids) => void bulkCheck(deps(), check, done, ids)}
            onMoveTracks={p.onMoveTracks}
            pickRelease={(ids, anchor) => pickRelease(p, ids, anchor, translate("Add the selected tracks to a release"))}
            onSetStage={p.onSetStage}
            onDeleteTracks={p.onDeleteTracks}
          />
        );
      },
    };
    const before = tableSeams();
    setTableSeams({ ...before, ...own });
    return () => {
      const now = tableSeams();
      setTableSeams({
        ...now,
        openRowMenu: undefined,
        openHeadMenu: undefined,
        openEmptyAreaMenu: undefined,
        renderBulkBar: undefined,
      });
    };
  }, []);
}
