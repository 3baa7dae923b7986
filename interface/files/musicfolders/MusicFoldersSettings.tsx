// The settings window's Files tab: where the music lives and how the catalogue's tracks and
// their files stand. It reads folders only through the indexes already cached, writes only
// the catalogue, and opens the found dialog and the moved-folders dialog over itself.

import { useCallback, useEffect, useRef, useState } from "react";
import type { ScheduleUndo } from "../../catalogue/changes";
import { pickFolder } from "../../services/backups";
import { listen, uiLog, type Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { folderDisplayName } from "../crumbs";
import { onDisksChanged, readCutMessage } from "../disk";
import { runFilesCheck } from "../filescheck";
import { FoundDialog, type FoundGroup } from "../found";
import { addFolderAsTrack, addMusicFolder, clearCopyMark, hideNewFolder, relocatePlace, removeMusicFolder, type FolderDeps } from "./actions";
import { FolderList, StatusCardView } from "./FolderList";
import { checkedAgo, goneGroups, statusCard, type CardAction, type FolderRow, type GoneGroup } from "./model";
import { MovedFoldersDialog, type MovedSource } from "../moved";
import { computeHeavy, readQuick, type HeavyView, type NewFolder, type QuickView } from "./refresh";
import { CheckFooter, CountsSection, NewFoldersSection } from "./Sections";
import "./musicfolders.css";

export interface MusicFoldersSettingsProps {
  db: Database;
  onFlash(text: string): void;
  onChanged(): void;
  onScheduleUndo: ScheduleUndo;
  // Open the review of all music folders at once, then say so through `onLinkOpened`.
  openLink: boolean;
  onLinkOpened(): void;
  onShowMissing(): void;
  // Grows when the main window read the catalogue again.
  dataVersion?: number;
}

const AGO_EVERY_MS = 30_000;

type Dialog =
  | { kind: "all"; group?: FoundGroup; back: HTMLElement | null }
  | { kind: "folder"; path: string }
  | { kind: "moved"; source: MovedSource };

// One painted frame, then a zero-delay timer: the quick counts show before the matching.
function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    const later = () => setTimeout(resolve, 0);
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(later);
    else later();
  });
}

const withoutFullStop = (text: string) => text.replace(/\.\s*$/, "");

export function MusicFoldersSettings(props: MusicFoldersSettingsProps) {
  const { db } = props;
  const [quick, setQuick] = useState<QuickView | null>(null);
  const [heavy, setHeavy] = useState<HeavyView | null>(null);
  const [counting, setCounting] = useState(false);
  const [checking, setChecking] = useState(false);
  const [progress, setProgress] = useState<string | null>(null);
  const [checkedAt, setCheckedAt] = useState<number | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const [adding, setAdding] = useState<string | null>(null);
  const [newOpen, setNewOpen] = useState(false);
  const [hiddenNow, setHiddenNow] = useState<ReadonlySet<string>>(new Set());
  const live = useRef(true);
  const checkingNow = useRef(false);
  const listRef = useRef<HTMLUListElement>(null);
  const addRef = useRef<HTMLButtonElement | null>(null);
  const removeRefs = useRef(new Map<string, HTMLButtonElement>());
  const propsRef = useRef(props);
  propsRef.current = props;

  const refresh = useCallback(async () => {
    try {
      const q = await readQuick(db);
      if (!live.current) return;
      setQuick(q);
      setCounting(true);
      await afterPaint();
      if (!live.current) return;
      const h = computeHeavy(q);
      if (!live.current) return;
      setHeavy(h);
      setHiddenNow(new Set());
      setCounting(false);
    } catch (e) {
      uiLog("warn", `files settings: ${e instanceof Error ? e.message : String(e)}`);
      if (live.current) setCounting(false);
    }
  }, [db]);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  useEffect(() => {
    void refresh();
  }, [refresh, props.dataVersion]);

  useEffect(() => {
    const offDisks = onDisksChanged(() => void refresh());
    const offVolumes = listen("volumes-changed", () => void refresh());
    return () => {
      offDisks();
      offVolumes();
    };
  }, [refresh]);

  useEffect(() => {
    if (checkedAt === null) return;
    const timer = setInterval(() => setNow(Date.now()), AGO_EVERY_MS);
    return () => clearInterval(timer);
  }, [checkedAt]);

  const deps: FolderDeps = {
    db,
    flash: (t) => live.current && propsRef.current.onFlash(t),
    onChanged: () => propsRef.current.onChanged(),
    scheduleUndo: (...args) => propsRef.current.onScheduleUndo(...args),
    refresh: () => void refresh(),
  };

  const openAll = useCallback((group?: FoundGroup) => {
    const back = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    setDialog({ kind: "all", group, back });
  }, []);

  // The link request is taken once: with music folders (or when they could not be read) the
  // review of them all opens.
  const linkAsked = useRef(false);
  useEffect(() => {
    if (!props.openLink) {
      linkAsked.current = false;
      return;
    }
    if (linkAsked.current) return;
    linkAsked.current = true;
    props.onLinkOpened();
    void readQuick(db).then(
      (q) => live.current && q.places.length > 0 && openAll(),
      () => live.current && openAll(),
    );
  }, [props.openLink, props, db, openAll]);

  const addFolder = async () => {
    const path = await addMusicFolder(deps, quick?.places ?? []);
    if (path && live.current) setDialog({ kind: "folder", path });
  };

  const remove = async (place: FolderRow["place"]) => {
    const removed = await removeMusicFolder(deps, place);
    if (!live.current) return;
    if (removed) listRef.current?.focus();
    else removeRefs.current.get(place.id)?.focus();
  };

  const locate = (group: GoneGroup) => void relocatePlace(deps, group, quick?.places ?? []);

  const findMoved = async () => {
    let path: string | null;
    try {
      path = await pickFolder(translate("Where are the moved folders?"));
    } catch {
      deps.flash(translate("Could not open that folder."));
      return;
    }
    if (path && live.current) setDialog({ kind: "moved", source: { kind: "folder", path } });
  };

  const act = (action: CardAction) => {
    if (action.kind === "add") void addFolder();
    else if (action.kind === "locate") locate(action.group);
    else if (action.kind === "link") openAll();
    else if (action.kind === "findMoved") void findMoved();
    else if (action.kind === "review" && heavy?.lost) {
      const indexes = heavy.lost.indexes;
      const where = indexes.length === 1 ? translate("in “{name}”", { name: folderDisplayName(indexes[0].root) }) : translate("in your music folders");
      setDialog({ kind: "moved", source: { kind: "read", indexes, names: [], where } });
    }
  };

  const checkNow = async () => {
    if (checkingNow.current) return;
    checkingNow.current = true;
    setChecking(true);
    setProgress(null);
    const stop = listen<{ root?: string; done?: number }>("place-index-progress", (e) => {
      if (!live.current) return;
      setProgress(translate("Reading {name}… {n} files", { name: folderDisplayName(String(e.payload?.root ?? "")), n: Number(e.payload?.done ?? 0) }));
    });
    try {
      await runFilesCheck(db, true, (summary, _touched, undo, redo) => {
        if (summary === null) return;
        propsRef.current.onScheduleUndo(
          withoutFullStop(summary),
          async () => {
            await undo();
            propsRef.current.onChanged();
          },
          "routine",
          {
            redo: async () => {
              await redo();
              propsRef.current.onChanged();
            },
          },
        );
      });
      propsRef.current.onChanged();
      void refresh();
      if (live.current) {
        setCheckedAt(Date.now());
        setNow(Date.now());
      }
    } catch (e) {
      deps.flash(readCutMessage(e) ?? translate("Couldn’t check the folders. Check the drives are connected, then try again."));
    } finally {
      stop();
      checkingNow.current = false;
      if (live.current) {
        setChecking(false);
        setProgress(null);
      }
    }
  };

  const addAsTrack = async (found: NewFolder) => {
    if (adding !== null) return;
    setAdding(found.folder);
    try {
      await addFolderAsTrack(deps, found);
    } finally {
      if (live.current) setAdding(null);
    }
  };

  const hide = async (found: NewFolder) => {
    if (adding !== null) return;
    setHiddenNow((h) => new Set([...h, found.folder]));
    if (!(await hideNewFolder(deps, found)) && live.current) {
      setHiddenNow((h) => new Set([...h].filter((f) => f !== found.folder)));
    }
  };

  const closeDialog = () => {
    const was = dialog;
    setDialog(null);
    void refresh();
    if (was?.kind === "all") {
      const back = was.back && was.back.isConnected ? was.back : listRef.current;
      setTimeout(() => back?.focus(), 0);
    } else if (was?.kind === "folder") setTimeout(() => addRef.current?.focus(), 0);
  };

  const rows = quick?.rows ?? [];
  const groups = goneGroups(rows);
  const card = statusCard({
    rows,
    counts: quick?.counts ?? null,
    findable: heavy?.findable ?? null,
    counting,
    checking,
    progress,
    groups,
    lostFound: heavy?.lost?.count ?? null,
  });
  const counts = quick?.counts;
  const newFolders = (heavy?.newFolders ?? []).filter((f) => !hiddenNow.has(f.folder));
  const hasPlaces = rows.length > 0;

  return (
    <div className="mf-tab">
      {quick && <StatusCardView card={card} onAct={act} onShowMissing={props.onShowMissing} />}
      {quick && (
        <section className="settings-block mf-folders" aria-labelledby="mf-folders-head">
          <h3 className="settings-block-title" id="mf-folders-head">
            {translate("Music folders")}
          </h3>
          {!hasPlaces ? (
            <p className="settings-hint">{translate("tunewell only reads these folders. It never moves, renames or deletes files.")}</p>
          ) : (
            <FolderList
              ref={listRef}
              rows={rows}
              toLink={heavy?.toLink ?? new Map()}
              firstGroupRoot={groups[0]?.root ?? null}
              removeRefs={removeRefs}
              addRef={addRef}
              onAdd={() => void addFolder()}
              onRemove={(p) => void remove(p)}
              onLocate={(row) => {
                const group = groups.find((g) => g.places.some((p) => p.id === row.place.id));
                if (group) locate(group);
              }}
              onNotCopy={(p) => void clearCopyMark(deps, p)}
            />
          )}
        </section>
      )}
      {hasPlaces && heavy && heavy.fresh > 0 && (
        <NewFoldersSection
          fresh={heavy.fresh}
          folders={newFolders}
          places={quick?.places ?? []}
          open={newOpen}
          adding={adding}
          onToggle={() => setNewOpen((o) => !o)}
          onReview={() => openAll("new")}
          onAdd={(f) => void addAsTrack(f)}
          onHide={(f) => void hide(f)}
        />
      )}
      {hasPlaces && counts && counts.versions + counts.projects + counts.stems > 0 && <CountsSection counts={counts} rows={rows} />}
      {hasPlaces && (
        <CheckFooter checking={checking} progress={progress} checkedAgo={checkedAt === null ? null : checkedAgo(checkedAt, now)} onCheck={() => void checkNow()} />
      )}
      {(dialog?.kind === "all" || dialog?.kind === "folder") && (
        <div data-own-keys="">
          {/* A folder just added is read alone, its new tracks not ticked; the review covers every music folder. */}
          <FoundDialog
            key={dialog.kind}
            db={db}
            {...(dialog.kind === "all" ? { scope: "all" as const, startGroup: dialog.group } : { scope: "folder" as const, path: dialog.path, tickNew: false })}
            defaultListId={null}
            onClose={closeDialog}
            onChanged={() => propsRef.current.onChanged()}
            onScheduleUndo={props.onScheduleUndo}
            onFlash={props.onFlash}
          />
        </div>
      )}
      {dialog?.kind === "moved" && (
        <div data-own-keys="">
          <MovedFoldersDialog
            db={db}
            source={dialog.source}
            onClose={closeDialog}
            onChanged={() => {
              propsRef.current.onChanged();
              void refresh();
            }}
            onScheduleUndo={props.onScheduleUndo}
            onFlash={props.onFlash}
            onFindFiles={() => {
              setDialog(null);
              void findMoved();
            }}
          />
        </div>
      )}
    </div>
  );
}
