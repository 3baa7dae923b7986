// The Platforms tab of the settings: the one place where groups and platforms are added,
// renamed, hidden, removed and arranged. Every change writes at once; after each success the
// tab reads platforms and groups again and tells the main window that the catalogue changed.
// Removing a platform or a group pushes a destructive undo entry that puts back every row
// the removal took, and the releases' publisher.

import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from "react";
import {
  DndContext,
  KeyboardSensor,
  PointerSensor,
  closestCenter,
  pointerWithin,
  useDroppable,
  useSensor,
  useSensors,
  type CollisionDetection,
  type DragEndEvent,
  type DragOverEvent,
  type DragStartEvent,
} from "@dnd-kit/core";
import { SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";

import type { Database } from "../host";
import { Icon } from "../../lib/icons";
import { translate, translatePlural } from "../texts";
import {
  addPlatform,
  addPlatformGroup,
  arrangePlatforms,
  deletePlatform,
  deletePlatformGroup,
  groupDisplayName,
  groupPlatformIds,
  listAllPlatforms,
  listPlatformGroups,
  renamePlatform,
  renamePlatformGroup,
  setPlatformCode,
  setPlatformHidden,
  type GroupArrangement,
  type Platform,
  type PlatformGroup,
} from "../../catalogue/platforms";
import { restoreRows, snapshotGroupRows, snapshotPlatformRows, type ScheduleUndo } from "../../catalogue/changes";
import { releasesBy, setReleasedBy } from "../../catalogue/releases";
import { AddField, InlineField } from "./InlineFields";
import { arrangementAfterDrop, arrangementOf, arrangementWhileOver, type DragTarget } from "./platformsArrangement";
import "./PlatformsSettings.css";

// A question for the user, as the confirmation dialogs take it.
export interface ConfirmQuestion {
  title: string;
  message: string;
  note?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  danger?: boolean;
}
export type AskConfirm = (question: ConfirmQuestion) => Promise<boolean>;

export interface PlatformsSettingsProps {
  db: Database;
  // The catalogue changed: the main window reloads.
  onChanged: () => void;
  // The one-line notice.
  onFlash: (text: string) => void;
  onScheduleUndo: ScheduleUndo;
  askConfirm: AskConfirm;
  // Grows when the tab should read the catalogue again.
  dataVersion?: number;
  // Collapsed groups outlive the tab while the settings window stays open: the window may
  // hold them. Without these the tab holds them itself.
  collapsedGroups?: ReadonlySet<string>;
  onCollapsedGroupsChange?: (collapsed: ReadonlySet<string>) => void;
}

function errorText(e: unknown): string {
  if (e instanceof Error) return e.message;
  return typeof e === "string" ? e : String(e);
}

const GROUP = "g:";
const HEAD = "h:";
const PLATFORM = "p:";
const kindOf = (dndId: unknown) => String(dndId).slice(0, 2);
const KINDS: Record<string, DragTarget["kind"]> = { [GROUP]: "group", [HEAD]: "head", [PLATFORM]: "platform" };
const targetOf = (dndId: unknown): DragTarget => ({ kind: KINDS[kindOf(dndId)], id: String(dndId).slice(2) });

// A dragged group meets only groups; a dragged platform meets platforms and group heads,
// the one under the pointer first.
const collisions: CollisionDetection = (args) => {
  const draggingGroup = kindOf(args.active.id) === GROUP;
  const droppableContainers = args.droppableContainers.filter((c) => (kindOf(c.id) === GROUP) === draggingGroup);
  const scoped = { ...args, droppableContainers };
  if (draggingGroup) return closestCenter(scoped);
  const under = pointerWithin(scoped);
  return under.length ? under : closestCenter(scoped);
};

export function PlatformsSettings({
  db,
  onChanged,
  onFlash,
  onScheduleUndo,
  askConfirm,
  dataVersion = 0,
  collapsedGroups,
  onCollapsedGroupsChange,
}: PlatformsSettingsProps) {
  const [groups, setGroups] = useState<PlatformGroup[]>([]);
  const [platforms, setPlatforms] = useState<Platform[]>([]);
  const [ownCollapsed, setOwnCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const collapsed = collapsedGroups ?? ownCollapsed;
  // The arrangement while a drag is under way; null otherwise.
  const [dragArrangement, setDragArrangement] = useState<GroupArrangement[] | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const read = useCallback(async (): Promise<boolean> => {
    try {
      const [nextPlatforms, nextGroups] = await Promise.all([listAllPlatforms(db), listPlatformGroups(db)]);
      if (mounted.current) {
        setPlatforms(nextPlatforms);
        setGroups(nextGroups);
      }
      return true;
    } catch (e) {
      onFlash(translate("Couldn’t read the catalog: {err}", { err: errorText(e) }));
      return false;
    }
  }, [db, onFlash]);

  useEffect(() => {
    void read();
  }, [read, dataVersion]);

  const failed = useCallback(
    (what: string, e: unknown) => onFlash(translate("Couldn’t {what}: {err}", { what: translate(what), err: errorText(e) })),
    [onFlash],
  );

  // Runs one change; on success reads again and tells the main window. Answers success.
  const change = useCallback(
    async (what: string, write: () => Promise<unknown>): Promise<boolean> => {
      try {
        await write();
      } catch (e) {
        failed(what, e);
        return false;
      }
      await read();
      onChanged();
      return true;
    },
    [failed, read, onChanged],
  );

  // Undo and redo may run after the tab has closed: they always tell the main window, and
  // read again only while the tab is there. A failure is named in the tab's words and then
  // passed on, so the entry stays for another try.
  const afterward = useCallback(
    (what: string, write: () => Promise<unknown>) => async () => {
      try {
        await write();
      } catch (e) {
        failed(what, e);
        throw e;
      }
      if (mounted.current) await read();
      onChanged();
    },
    [failed, read, onChanged],
  );

  const stored = useMemo(() => arrangementOf(groups, platforms), [groups, platforms]);
  const arrangement = dragArrangement ?? stored;
  const platformById = useMemo(() => new Map(platforms.map((p) => [p.id, p])), [platforms]);

  const removePlatform = async (platform: Platform) => {
    let releaseIds: string[];
    try {
      const snapshot = await snapshotPlatformRows(db, [platform.id]);
      releaseIds = await releasesBy(db, platform.id);
      await deletePlatform(db, platform.id);
      const n = releaseIds.length;
      const msg = n
        ? translate("Removed “{name}”. Its statuses went with it, and {n} {releases} lost “Released by”.", {
            name: platform.name,
            n,
            releases: translatePlural(n, "release", "releases"),
          })
        : translate("Removed “{name}”. Its statuses went with it.", { name: platform.name });
      onScheduleUndo(
        msg,
        afterward("put that platform back", async () => {
          await restoreRows(db, snapshot);
          await setReleasedBy(db, releaseIds, platform.id);
        }),
        "destructive",
        { redo: afterward("remove that platform", () => deletePlatform(db, platform.id)) },
      );
    } catch (e) {
      // The removal may have stopped part-way: show and reload what is stored now.
      failed("remove that platform", e);
      await read();
      onChanged();
      return;
    }
    await read();
    onChanged();
  };

  const removeGroup = async (group: PlatformGroup) => {
    const name = groupDisplayName(group.name);
    let ids: string[];
    try {
      ids = await groupPlatformIds(db, group.id);
    } catch (e) {
      failed("delete that group", e);
      return;
    }
    const n = ids.length;
    const platformsWord = translatePlural(n, "platform", "platforms");
    const confirmed = await askConfirm({
      title: translate("Delete group"),
      message: n
        ? translate(
            "Deletes “{name}” and its {n} {platforms}. Every status marked on them goes too (to keep a platform, drag it into another group first).",
            { name, n, platforms: platformsWord },
          )
        : translate("Delete “{name}”? It has no platforms in it.", { name }),
      danger: true,
    });
    if (!confirmed) return;
    try {
      const snapshot = await snapshotGroupRows(db, group.id);
      const published = new Map<string, string[]>();
      for (const id of ids) published.set(id, await releasesBy(db, id));
      await deletePlatformGroup(db, group.id);
      const lost = [...published.values()].reduce((sum, r) => sum + r.length, 0);
      let msg = n
        ? translate("Removed “{name}” and its {n} {platforms}. Every status on them went too.", {
            name,
            n,
            platforms: platformsWord,
          })
        : translate("Removed “{name}”.", { name });
      if (lost) {
        msg +=
          " " +
          translate("{lost} {releases} lost “Released by”.", { lost, releases: translatePlural(lost, "release", "releases") });
      }
      onScheduleUndo(
        msg,
        afterward("put that group back", async () => {
          await restoreRows(db, snapshot);
          for (const [platformId, releaseIds] of published) await setReleasedBy(db, releaseIds, platformId);
        }),
        "destructive",
        { redo: afterward("delete that group", () => deletePlatformGroup(db, group.id)) },
      );
    } catch (e) {
      failed("delete that group", e);
      await read();
      onChanged();
      return;
    }
    await read();
    onChanged();
  };

  const saveArrangement = async (next: GroupArrangement[]) => {
    setDragArrangement(next);
    try {
      await arrangePlatforms(db, next);
    } catch (e) {
      failed("save that order", e);
    }
    // Read everything again either way: after a failure the tab shows what was stored.
    await read();
    setDragArrangement(null);
    onChanged();
  };

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: 4 } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );

  // The click that ends a drag of a group head is no request to open or close it.
  const dragging = useRef(false);
  const dragOver = () => {
    setTimeout(() => {
      dragging.current = false;
    }, 0);
  };

  const toggleGroup = (groupId: string) => {
    if (dragging.current) return;
    const next = new Set(collapsed);
    if (next.has(groupId)) next.delete(groupId);
    else next.add(groupId);
    setOwnCollapsed(next);
    onCollapsedGroupsChange?.(next);
  };

  const onDragStart = (_: DragStartEvent) => {
    dragging.current = true;
    setDragArrangement(stored);
  };

  // A platform over another group's platform or head moves into that group at once.
  const onDragOver = ({ active, over }: DragOverEvent) => {
    setDragArrangement((current) => {
      const arr = current ?? stored;
      const next = arrangementWhileOver(arr, targetOf(active.id), over ? targetOf(over.id) : null);
      return next === arr ? arr : [...next];
    });
  };

  // Every drop saves the whole arrangement.
  const onDragEnd = ({ active, over }: DragEndEvent) => {
    dragOver();
    if (!over) {
      setDragArrangement(null);
      return;
    }
    void saveArrangement(arrangementAfterDrop(dragArrangement ?? stored, targetOf(active.id), targetOf(over.id)));
  };

  const groupById = new Map(groups.map((g) => [g.id, g]));
  const canDeleteGroup = groups.length > 1;

  return (
    <div className="platforms-tab">
      <p className="settings-hint">
        {translate(
          "Every place your music goes: marketplaces, distributors, anywhere you have an account. The order here is the order you see in the catalog and on a track card.",
        )}
      </p>
      <DndContext
        sensors={sensors}
        collisionDetection={collisions}
        onDragStart={onDragStart}
        onDragOver={onDragOver}
        onDragEnd={onDragEnd}
        onDragCancel={() => {
          dragOver();
          setDragArrangement(null);
        }}
      >
        <SortableContext items={arrangement.map((g) => GROUP + g.groupId)} strategy={verticalListSortingStrategy}>
          {arrangement.map((entry) => {
            const group = groupById.get(entry.groupId);
            if (!group) return null;
            const isCollapsed = collapsed.has(group.id);
            const members = entry.platformIds.map((id) => platformById.get(id)).filter((p): p is Platform => !!p);
            return (
              <GroupSection
                key={group.id}
                group={group}
                count={members.length}
                collapsed={isCollapsed}
                onToggle={() => toggleGroup(group.id)}
                onRename={(name) => change("rename that group", () => renamePlatformGroup(db, group.id, name))}
              >
                {!isCollapsed && (
                  <>
                    <SortableContext items={members.map((p) => PLATFORM + p.id)} strategy={verticalListSortingStrategy}>
                      <ul className="platform-rows">
                        {members.map((p) => (
                          <PlatformRow
                            key={p.id}
                            platform={p}
                            onCode={(code) => change("save that code", () => setPlatformCode(db, p.id, code))}
                            onRename={(name) => change("rename that platform", () => renamePlatform(db, p.id, name))}
                            onHidden={(hidden) => void change("change that platform", () => setPlatformHidden(db, p.id, hidden))}
                            onRemove={() => void removePlatform(p)}
                          />
                        ))}
                      </ul>
                    </SortableContext>
                    <div className="group-foot">
                      <AddField
                        button={translate("Add platform")}
                        placeholder={translate("Platform name…")}
                        label={translate("New platform name")}
                        onAdd={async (name) => {
                          const added = await change("add that platform", () => addPlatform(db, name, group.id));
                          if (added) {
                            onFlash(translate("“{name}” added — in Full Catalog. Add it to a list to track it there.", { name }));
                          }
                        }}
                      />
                      {canDeleteGroup && (
                        <button type="button" className="danger-quiet" onClick={() => void removeGroup(group)}>
                          {translate("Delete group")}
                        </button>
                      )}
                    </div>
                  </>
                )}
              </GroupSection>
            );
          })}
        </SortableContext>
      </DndContext>
      <div className="platforms-new-group">
        <AddField
          button={translate("New group")}
          placeholder={translate("Group name…")}
          label={translate("New group name")}
          onAdd={(name) => change("add that group", () => addPlatformGroup(db, name))}
        />
      </div>
    </div>
  );
}

interface GroupSectionProps {
  group: PlatformGroup;
  count: number;
  collapsed: boolean;
  onToggle: () => void;
  onRename: (name: string) => Promise<boolean>;
  children: ReactNode;
}

function GroupSection({ group, count, collapsed, onToggle, onRename, children }: GroupSectionProps) {
  const { setNodeRef, attributes, listeners, transform, transition, isDragging } = useSortable({ id: GROUP + group.id });
  // The head is also where a platform dragged from another group lands at the end.
  const head = useDroppable({ id: HEAD + group.id });
  const style: CSSProperties = { transform: CSS.Transform.toString(transform), transition };
  const name = groupDisplayName(group.name);
  return (
    <section ref={setNodeRef} style={style} className={`platform-group${isDragging ? " is-dragging" : ""}`}>
      <div
        ref={head.setNodeRef}
        className={`platform-group-head${head.isOver ? " is-over" : ""}`}
        title={translate("Click to open, drag to reorder")}
        onClick={onToggle}
        {...listeners}
        tabIndex={attributes.tabIndex}
        aria-roledescription={attributes["aria-roledescription"]}
        aria-describedby={attributes["aria-describedby"]}
      >
        <span className="grip" aria-hidden="true">
          <Icon name="grip" />
        </span>
        <button
          type="button"
          className="chevron"
          aria-label={collapsed ? translate("Expand group") : translate("Collapse group")}
          aria-expanded={!collapsed}
          onPointerDown={(e) => e.stopPropagation()}
          onClick={(e) => {
            e.stopPropagation();
            onToggle();
          }}
        >
          <Icon name={collapsed ? "chevron-right" : "chevron-down"} size={12} />
        </button>
        <InlineField className="group-name" value={name} label={translate("Rename {name}", { name })} onCommit={onRename} />
        <span className="group-count">{translatePlural(count, "{n} platform", "{n} platforms")}</span>
      </div>
      {children}
    </section>
  );
}

interface PlatformRowProps {
  platform: Platform;
  onCode: (code: string) => Promise<boolean>;
  onRename: (name: string) => Promise<boolean>;
  onHidden: (hidden: boolean) => void;
  onRemove: () => void;
}

function PlatformRow({ platform, onCode, onRename, onHidden, onRemove }: PlatformRowProps) {
  const { setNodeRef, attributes, listeners, transform, transition, isDragging } = useSortable({ id: PLATFORM + platform.id });
  const style: CSSProperties = { transform: CSS.Transform.toString(transform), transition };
  const { name, hidden } = platform;
  return (
    <li
      ref={setNodeRef}
      style={style}
      className={`platform-row${hidden ? " is-hidden" : ""}${isDragging ? " is-dragging" : ""}`}
    >
      <span
        className="grip"
        title={translate("Drag to reorder")}
        {...attributes}
        {...listeners}
        aria-label={translate("Drag to reorder")}
      >
        <Icon name="grip" />
      </span>
      <InlineField
        className="platform-code"
        value={platform.code ?? ""}
        maxLength={4}
        transform={(text) => text.toUpperCase()}
        title={translate("Short code shown in the Library matrix header")}
        label={translate("Code for {name}", { name })}
        onCommit={onCode}
      />
      <InlineField className="platform-name" value={name} label={translate("Name of {name}", { name })} onCommit={onRename} />
      {hidden && <span className="tag">{translate("hidden")}</span>}
      <button
        type="button"
        className="icon-button"
        title={
          hidden
            ? translate("Show — puts it back in your lists")
            : translate("Hide — takes it out of your lists (every status on it stays)")
        }
        aria-label={hidden ? translate("Show platform") : translate("Hide platform")}
        aria-pressed={hidden}
        onClick={() => onHidden(!hidden)}
      >
        <Icon name={hidden ? "eye-off" : "eye"} />
      </button>
      <button
        type="button"
        className="icon-button danger-quiet"
        title={translate("Remove platform")}
        aria-label={translate("Remove platform")}
        onClick={onRemove}
      >
        <Icon name="close" size={14} />
      </button>
    </li>
  );
}
