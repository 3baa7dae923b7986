// The main window's left column: the mark, Add track, the views and lists with their counts,
// the Archive of archived lists and Settings at the foot. List rows take dropped tracks and
// are dragged to reorder the lists; their menu holds the list's actions. The sidebar owns no
// data. Callbacks for features that are not there yet are absent, and their controls with
// them.

import { useEffect, useMemo, useRef, useState, type MouseEvent } from "react";
import { useDroppable } from "@dnd-kit/core";
import { SortableContext, useSortable, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { Icon, type IconName } from "../../lib/icons";
import { translate, translatePlural } from "../texts";
import { keysLabelOf } from "../shortcuts";
import { useContextMenu, type MenuItem } from "../../catalogue/menus";
import { NO_LIST_COLOR, listColors, UNFILED, type List } from "../../catalogue/lists";
import { ALL_LISTS_TARGET, LIST_PREFIX, useDraggingIds } from "../dragdrop";
import "./sidebar.css";

export type SidebarView = "lib" | "wip" | "rel" | "dash";

export interface SidebarProps {
  lists: readonly List[];
  // Catalogue tracks only.
  tracks: readonly { listId: string | null }[];
  view: SidebarView;
  activeListId: string;
  progressCount: number;
  unfiledCount: number;
  activeCheck: string | null;
  hasDuplicates: boolean;
  releaseCount: number;
  settingsOpen: boolean;
  collapsed: boolean;
  // The views this window can show.
  views: readonly SidebarView[];
  railButton?: React.ReactNode;
  onSelectList(id: string): void;
  onSelectView(view: SidebarView): void;
  onNewList?(): void;
  onEditList?(id: string, name: string): void;
  onDeleteList?(id: string): void;
  onArchiveList(id: string, archived: boolean): void;
  onOpenFocus?(listId: string): void;
  onExportList?(id: string): void;
  onAdd?(listId?: string): void;
  onAddFromFolder?(): void;
  onImportTable?(): void;
  onSettings(): void;
  getSelectedTracks(): readonly string[];
  onMoveTracks(ids: string[], listId: string): void;
}

export const ARCHIVE_OPEN_KEY = "kt.sbArchiveOpen";
export const REPRESS_MS = 40;

function readArchiveOpen(): boolean {
  try {
    return localStorage.getItem(ARCHIVE_OPEN_KEY) === "1";
  } catch {
    return false;
  }
}

interface RowProps {
  icon: IconName;
  label: string;
  title: string;
  count?: number;
  active: boolean;
  collapsed: boolean;
  color?: string | null;
  hint?: string;
  onClick(): void;
  onContextMenu?(e: MouseEvent): void;
  extra?: React.ReactNode;
}

function RowBody({ icon, label, count, collapsed, extra }: Pick<RowProps, "icon" | "label" | "count" | "collapsed" | "extra">) {
  return (
    <>
      <Icon name={icon} className="sb-icon" />
      {!collapsed && <span className="sb-label">{label}</span>}
      {extra}
      {count !== undefined && <span className="sb-count">{count}</span>}
    </>
  );
}

function Row(props: RowProps) {
  return (
    <button
      type="button"
      className={`sb-row${props.active ? " is-active" : ""}`}
      title={props.title}
      aria-current={props.active ? "page" : undefined}
      data-hint={props.hint}
      style={props.color ? ({ "--list-c": props.color } as React.CSSProperties) : undefined}
      onClick={props.onClick}
      onContextMenu={props.onContextMenu}
    >
      <RowBody {...props} />
    </button>
  );
}

// An archived list row: not sortable, still a target for dragged tracks.
function ArchivedRow({ list, ...row }: RowProps & { list: List }) {
  const { setNodeRef, isOver } = useDroppable({ id: LIST_PREFIX + list.id });
  const dragging = useDraggingIds();
  return (
    <button
      ref={setNodeRef}
      type="button"
      className={`sb-row sb-list${row.active ? " is-active" : ""}${isOver && dragging !== null ? " drop-over" : ""}`}
      title={row.title}
      aria-current={row.active ? "page" : undefined}
      data-list-id={list.id}
      style={row.color ? ({ "--list-c": row.color } as React.CSSProperties) : undefined}
      onClick={row.onClick}
      onContextMenu={row.onContextMenu}
    >
      <RowBody {...row} />
    </button>
  );
}

// A list row: sortable among the lists and a target for dragged tracks.
function ListRow({ list, ...row }: RowProps & { list: List }) {
  const id = LIST_PREFIX + list.id;
  const s = useSortable({ id });
  const dragging = useDraggingIds();
  const over = s.isOver && dragging !== null;
  return (
    <button
      ref={s.setNodeRef}
      type="button"
      className={`sb-row sb-list${row.active ? " is-active" : ""}${over ? " drop-over" : ""}`}
      title={row.title}
      aria-current={row.active ? "page" : undefined}
      data-list-id={list.id}
      style={{
        ...(row.color ? ({ "--list-c": row.color } as React.CSSProperties) : {}),
        transform: s.transform ? `translate3d(0, ${Math.round(s.transform.y)}px, 0)` : undefined,
        transition: s.transition,
        opacity: s.isDragging ? 0.4 : undefined,
        zIndex: s.isDragging ? 2 : undefined,
        position: "relative",
      }}
      {...s.attributes}
      {...s.listeners}
      onClick={row.onClick}
      onContextMenu={row.onContextMenu}
    >
      <RowBody {...row} />
    </button>
  );
}

function AllRow(props: RowProps) {
  const { setNodeRef } = useDroppable({ id: ALL_LISTS_TARGET });
  return (
    <div ref={setNodeRef} data-hint="lists">
      <Row {...props} />
    </div>
  );
}

export function Sidebar(props: SidebarProps) {
  const { lists, tracks, view, activeListId, collapsed } = props;
  const openMenu = useContextMenu();
  const [archiveOpen, setArchiveOpen] = useState(readArchiveOpen);
  const [addOpen, setAddOpen] = useState(false);
  const addClosedAt = useRef(0);
  const addButton = useRef<HTMLButtonElement>(null);

  const counts = useMemo(() => {
    const byList = new Map<string, number>();
    for (const t of tracks) if (t.listId) byList.set(t.listId, (byList.get(t.listId) ?? 0) + 1);
    return byList;
  }, [tracks]);
  const colorOf = useMemo(() => listColors(lists), [lists]);
  const color = (id: string) => {
    const c = colorOf(id);
    return c === NO_LIST_COLOR ? null : c;
  };
  const shown = lists.filter((l) => !l.archived);
  const archived = lists.filter((l) => l.archived);
  const can = (v: SidebarView) => props.views.includes(v);

  useEffect(() => {
    try {
      localStorage.setItem(ARCHIVE_OPEN_KEY, archiveOpen ? "1" : "0");
    } catch {
      /* storage errors are ignored */
    }
  }, [archiveOpen]);

  const addEntries: MenuItem[] = [];
  const newTrackKey = keysLabelOf("new-track");
  if (props.onAdd) addEntries.push({ id: "new", label: translate("New track"), hint: newTrackKey ?? undefined, onSelect: () => props.onAdd?.() });
  if (props.onAddFromFolder) addEntries.push({ id: "folder", label: translate("Tracks from a folder…"), onSelect: () => props.onAddFromFolder?.() });
  if (props.onImportTable) addEntries.push({ id: "import", label: translate("Import a table…"), onSelect: () => props.onImportTable?.() });

  const openAdd = () => {
    // The press that closed the menu does not open it again.
    if (performance.now() - addClosedAt.current < REPRESS_MS) return;
    const r = addButton.current?.getBoundingClientRect();
    if (!r) return;
    setAddOpen(true);
    openMenu(
      { clientX: r.left, clientY: r.bottom + 4 },
      {
        items: addEntries,
        onClose: () => {
          addClosedAt.current = performance.now();
          setAddOpen(false);
        },
      },
    );
  };

  const listMenu = (list: List) => (e: MouseEvent) => {
    const n = counts.get(list.id) ?? 0;
    const ticked = props.getSelectedTracks();
    const items: MenuItem[] = [];
    if (props.onAdd) items.push({ id: "add", label: translate("Add track here"), onSelect: () => props.onAdd?.(list.id) });
    if (props.onEditList) {
      items.push({ id: "edit", label: translate("Edit list…"), note: translate("Rename it and pick its platforms"), onSelect: () => props.onEditList?.(list.id, list.name) });
    }
    if (ticked.length > 0 && list.id !== activeListId) {
      items.push({
        id: "move",
        label: translate("Move {n} selected here", { n: ticked.length }),
        onSelect: () => props.onMoveTracks([...props.getSelectedTracks()], list.id),
      });
    }
    if (props.onOpenFocus) {
      items.push({
        id: "focus",
        label: translate("Open in Focus window"),
        disabled: n === 0,
        note: n === 0 ? translate("Nothing in it to work through yet.") : undefined,
        onSelect: () => props.onOpenFocus?.(list.id),
      });
    }
    if (props.onExportList) {
      items.push({
        id: "export",
        label: translate("Export list…"),
        disabled: n === 0,
        note: n === 0 ? translate("The list is empty.") : undefined,
        onSelect: () => props.onExportList?.(list.id),
      });
    }
    items.push(
      list.archived
        ? { id: "archive", label: translate("Move out of Archive"), onSelect: () => props.onArchiveList(list.id, false) }
        : { id: "archive", label: translate("Archive list"), note: translate("Tucks it away — the tracks stay put"), onSelect: () => props.onArchiveList(list.id, true) },
    );
    if (props.onDeleteList) {
      const only = lists.length <= 1;
      items.push("sep", {
        id: "delete",
        label: n > 0 ? translatePlural(n, "Delete list and its {n} track", "Delete list and its {n} tracks") : translate("Delete list"),
        danger: true,
        disabled: only,
        note: only ? translate("This is your only list — a track has to live in one.") : n > 0 ? translate("The tracks in it are deleted too.") : undefined,
        onSelect: () => props.onDeleteList?.(list.id),
      });
    }
    openMenu(e, { title: list.name, items });
  };

  const listRow = (list: List, isArchived: boolean) => {
    const Shown = isArchived ? ArchivedRow : ListRow;
    return (
    <Shown
      key={list.id}
      list={list}
      icon="list"
      label={list.name}
      title={isArchived ? translate("{name} — archived", { name: list.name }) : list.name}
      count={counts.get(list.id) ?? 0}
      active={view === "lib" && activeListId === list.id}
      collapsed={collapsed}
      color={color(list.id)}
      onClick={() => props.onSelectList(list.id)}
      onContextMenu={listMenu(list)}
    />
    );
  };

  const settingsKey = keysLabelOf("settings");
  return (
    <nav className={`sidebar${collapsed ? " is-rail" : ""}`} aria-label={translate("Sidebar")}>
      <div className="sb-mark">
        <span className="sb-logo" aria-hidden="true" />
        {!collapsed && <span className="sb-name">tunewell</span>}
        {props.railButton}
      </div>
      {addEntries.length > 0 && (
        <button
          ref={addButton}
          type="button"
          className="sb-add"
          data-hint="add-track"
          title={newTrackKey ? translate("Add track ({key})", { key: newTrackKey }) : translate("Add track")}
          aria-haspopup="menu"
          aria-expanded={addOpen}
          onClick={openAdd}
        >
          <Icon name="plus" className="sb-icon" />
          {!collapsed && <span className="sb-label">{translate("Add track")}</span>}
        </button>
      )}
      <div className="sb-rows">
        {can("wip") && (
          <Row icon="board" label={translate("In progress")} title={translate("In progress")} count={props.progressCount} active={view === "wip"} collapsed={collapsed} onClick={() => props.onSelectView("wip")} />
        )}
        <AllRow
          icon="catalog"
          label={translate("Full Catalog")}
          title={translate("Full Catalog — all tracks")}
          count={tracks.length}
          active={view === "lib" && activeListId === "all" && props.activeCheck === null}
          collapsed={collapsed}
          onClick={() => props.onSelectList("all")}
          extra={props.hasDuplicates ? <span className="sb-dup-dot" title={translate("Duplicate names in the catalog — open Full Catalog to resolve")} /> : undefined}
        />
        <SortableContext items={shown.map((l) => LIST_PREFIX + l.id)} strategy={verticalListSortingStrategy}>
          {shown.map((l) => listRow(l, false))}
        </SortableContext>
        {props.unfiledCount > 0 && (
          <Row
            icon="inbox"
            label={translate("Unfiled")}
            title={translate("Unfiled — tracks with no list yet. Open one and mark it ready to file it.")}
            count={props.unfiledCount}
            active={view === "lib" && activeListId === UNFILED}
            collapsed={collapsed}
            onClick={() => props.onSelectList(UNFILED)}
          />
        )}
        {props.onNewList && (
          <button type="button" className="sb-row sb-new" data-hint="lists" title={translate("New list — name it and pick its platforms")} onClick={props.onNewList}>
            <Icon name="plus" className="sb-icon" />
            {!collapsed && <span className="sb-label">{translate("New list")}</span>}
          </button>
        )}
        {archived.length > 0 && (
          <button
            type="button"
            className="sb-row sb-archive-head"
            aria-expanded={archiveOpen}
            title={archiveOpen ? translate("Collapse Archive") : translate("Expand Archive")}
            onClick={() => setArchiveOpen((o) => !o)}
          >
            <Icon name="archive" className="sb-icon" />
            {!collapsed && <span className="sb-label">{translate("Archive")}</span>}
            <span className="sb-count">({archived.length})</span>
          </button>
        )}
        {archiveOpen && archived.map((l) => listRow(l, true))}
        {can("rel") && (
          <Row
            icon="release"
            label={translate("Releases")}
            title={translate("Releases — albums, EPs, singles and packs")}
            count={props.releaseCount}
            active={view === "rel"}
            collapsed={collapsed}
            onClick={() => props.onSelectView("rel")}
          />
        )}
        {can("dash") && (
          <Row icon="insights" label={translate("Insights")} title={translate("Insights")} active={view === "dash"} collapsed={collapsed} onClick={() => props.onSelectView("dash")} />
        )}
      </div>
      <div className="sb-foot">
        <Row
          icon="settings"
          label={translate("Settings")}
          title={settingsKey ? translate("Settings ({key})", { key: settingsKey }) : translate("Settings")}
          active={props.settingsOpen}
          collapsed={collapsed}
          onClick={props.onSettings}
        />
      </div>
    </nav>
  );
}
