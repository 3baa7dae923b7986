// The Files zone as the track card draws it: reads the track and its rows (again after every
// change the card reloads for), keeps the card's file state for the shown track, and hands
// the zone the card's file actions.

import { useEffect, useMemo, useRef, useState } from "react";
import { copyText, type CardFilesContext } from "../../catalogue/card";
import { loadTrackVersions, readTrack } from "../../catalogue/store";
import { translate } from "../../shell/texts";
import { placeOf, trackTopFolder } from "../paths";
import { loadPlaces, loadProjectLinks, type Place } from "../storage";
import { cardFileActions, isFolder } from "./actions";
import { AskCard } from "./AskCard";
import { listen } from "../../shell/host";
import "./filespanel.css";
import { FileActionsButton, FilesZone, StemsCheck } from "./FilesZone";
import { filesAway, hasLinkedFiles, lengthsCopyLine, type FileRow, type FilesTrack } from "./model";
import type { CardAsk } from "../scanmodel";

interface Loaded {
  track: FilesTrack;
  rows: FileRow[];
}

// The track's linked folder as `offLoose` reads it.
const linkedFolder = (t: FilesTrack) => t.folderPath || t.projectFile || t.stemsFolder || t.projectFolder || null;

interface DropPosition {
  x: number;
  y: number;
}
interface DropPayload {
  paths?: string[];
  position?: DropPosition;
}

let findFilesHandler: ((trackId: string) => boolean) | null = null;
let dropArea: ((position: DropPosition | undefined) => boolean) | null = null;

// The card's latest Files context: the renderer is called while the zone is folded too.
let latest: CardFilesContext | null = null;
// A drop taken while the zone was folded, handed to the zone once it shows.
let pending: { trackId: string; paths: string[] } | null = null;

export function renderFilesZone(context: CardFilesContext) {
  latest = context;
  return <FilesSection key={context.trackId} context={context} />;
}

const insideRect = (el: Element | null, position: DropPosition | undefined) => {
  if (!el || !position) return false;
  const scale = window.devicePixelRatio || 1;
  const r = el.getBoundingClientRect();
  const x = position.x / scale;
  const y = position.y / scale;
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
};

// The card of a track whose Files zone is folded away: its body is the drop area.
function foldedCard(): CardFilesContext | null {
  const c = latest;
  if (!c || c.zoneOpen || c.shownId() !== c.trackId) return null;
  return c;
}
const cardBody = () => document.querySelector("aside.card .card-body");

// Whether a drop at this physical position lands on a shown track's Files zone, or on its
// card while that zone is folded (the card takes it; the window leaves it alone).
export function dropOnFilesZone(position: DropPosition | undefined): boolean {
  if (dropArea) return dropArea(position);
  return !!foldedCard() && insideRect(cardBody(), position);
}

// Drops on a card whose Files zone is folded: every zone opens, then the zone reads them.
export function listenFoldedDrops(): () => void {
  return listen<DropPayload>("drag-drop", (e) => {
    const c = foldedCard();
    const paths = e.payload?.paths ?? [];
    if (!c || dropArea || paths.length === 0 || !insideRect(cardBody(), e.payload?.position)) return;
    pending = { trackId: c.trackId, paths };
    c.openZones();
  });
}
// The main window's moved-folders dialog, which the card's find-missing flow hands the
// chosen folder to; registered by the main window while it can show it.
let findMovedHandler: ((folder: string, trackId: string) => boolean) | null = null;
export function setCardFindMoved(find: ((folder: string, trackId: string) => boolean) | null): void {
  findMovedHandler = find;
}

// The main window's command that opens Settings → Files on its link step, once that tab exists.
let linkAll: (() => void) | null = null;
export function setCardLinkAll(open: (() => void) | null): void {
  linkAll = open;
}

// The main window's "Find file…" reaches the shown card through this.
export function cardFindFiles(trackId: string): boolean {
  return findFilesHandler?.(trackId) ?? false;
}

export function FilesSection({ context }: { context: CardFilesContext }) {
  const { db, trackId } = context;
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [busy, setBusy] = useState(false);
  const [asks, setAsksState] = useState<CardAsk[]>([]);
  const asksNow = useRef<CardAsk[]>([]);
  const setAsks = (a: CardAsk[]) => {
    asksNow.current = a;
    setAsksState(a);
  };
  const [dragOver, setDragOver] = useState(false);
  const [stemsChecked, setStemsChecked] = useState<boolean | null>(null);
  const [lengthsText, setLengthsText] = useState<string | null>(null);
  const [places, setPlaces] = useState<Place[]>([]);
  const [placesFailed, setPlacesFailed] = useState(false);
  const [projects, setProjects] = useState<{ projectFolder: string | null; projectFile: string | null }[]>([]);
  const live = useRef(context);
  live.current = context;
  const zoneRef = useRef<HTMLDivElement>(null);
  const dropRef = useRef<HTMLButtonElement>(null);
  const actionsRef = useRef<HTMLButtonElement>(null);
  // After a detach that started in the zone, the focus goes to the drop target once it shows.
  const focusDrop = useRef(false);
  useEffect(() => {
    if (focusDrop.current && dropRef.current) {
      focusDrop.current = false;
      dropRef.current.focus();
    }
  });

  useEffect(() => {
    let on = true;
    Promise.all([readTrack(db, trackId), loadTrackVersions(db, trackId)]).then(
      ([track, rows]) => {
        if (!on || !track) return;
        setLoaded({ track, rows });
        setLengthsText(null);
        setStemsChecked(null);
      },
      (e) => console.warn("files zone: reading the track failed —", e),
    );
    return () => {
      on = false;
    };
  }, [db, trackId, context.stamp]);

  const track = loaded?.track ?? null;
  const folderKey = track ? `${linkedFolder(track)}|${track.filesState}` : "";
  useEffect(() => {
    if (!track) return;
    let on = true;
    loadPlaces(db).then(
      (p) => on && (setPlaces(p), setPlacesFailed(false)),
      () => on && setPlacesFailed(true),
    );
    return () => {
      on = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [db, folderKey]);
  const projectKey = track ? `${track.projectFolder}|${track.projectFile}` : "";
  useEffect(() => {
    if (!track || (!track.projectFolder && !track.projectFile)) return;
    let on = true;
    loadProjectLinks(db).then((p) => on && setProjects(p), () => on && setProjects([]));
    return () => {
      on = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [db, projectKey]);

  // A new track: the card's file state starts over.
  useEffect(() => {
    setBusy(false);
    setAsks([]);
    setLoaded(null);
  }, [trackId]);

  const actions = useMemo(
    () =>
      cardFileActions({
        db,
        trackId,
        shownId: () => live.current.shownId(),
        run: (...a) => live.current.edit(...a),
        notice: (text) => live.current.notice(text),
        // The card reloads after its own changes; the zone follows its stamp.
        reload: () => {},
        setBusy: (on) => live.current.shownId() === trackId && setBusy(on),
        setAsks: (a) => live.current.shownId() === trackId && setAsks(a),
        asks: () => asksNow.current,
        findMoved: (folder, id) => findMovedHandler?.(folder, id) ?? false,
      }),
    [db, trackId],
  );

  // Drops on the zone, from the window's drag-and-drop events (physical positions).
  useEffect(() => {
    const inside = (position: DropPosition | undefined) => insideRect(zoneRef.current, position);
    const take = (paths: string[]) =>
      void (async () => {
        if (paths.length === 1 && (await isFolder(paths[0]))) await actions.readFolderIntoTrack(paths[0]);
        else await actions.takeDroppedFiles(paths);
      })();
    const stops = [
      listen<DropPayload>("drag-hover", (e) => setDragOver(inside(e.payload?.position))),
      listen("drag-leave", () => setDragOver(false)),
      listen<DropPayload>("drag-drop", (e) => {
        setDragOver(false);
        const paths = e.payload?.paths ?? [];
        if (paths.length === 0 || !inside(e.payload?.position) || live.current.shownId() !== trackId) return;
        take(paths);
      }),
    ];
    dropArea = (position) => inside(position);
    if (pending?.trackId === trackId) take(pending.paths);
    pending = null;
    return () => {
      dropArea = null;
      for (const stop of stops) stop();
    };
  }, [actions, trackId]);

  useEffect(() => {
    findFilesHandler = (id) => {
      if (id !== trackId || live.current.shownId() !== id) return false;
      void actions.findMissing();
      return true;
    };
    return () => {
      findFilesHandler = null;
    };
  }, [actions, trackId]);

  if (!track || !loaded) return null;
  const offLoose = track.filesState === "offline" && (placesFailed || !placeOf(linkedFolder(track) ?? "", places));
  const durationsText = lengthsText ?? track.durations ?? "";
  const stemsOn = stemsChecked ?? track.stems;
  const stems =
    context.stemsPlace === "off"
      ? null
      : {
          checked: stemsOn,
          onToggle: (on: boolean) => {
            setStemsChecked(on);
            void actions.toggleStems(on).then((ok) => ok || setStemsChecked(!on));
          },
        };
  const linked = hasLinkedFiles(track);
  const lengthsLine = lengthsCopyLine(track.durations, loaded.rows);
  const detach = () => {
    const zone = zoneRef.current;
    const focusInside = !!zone && (zone.contains(document.activeElement) || actionsRef.current === document.activeElement || !!document.querySelector(".ctx-menu:focus-within"));
    void actions.detachTrackFiles().then((ok) => {
      if (ok && focusInside) focusDrop.current = true;
    });
  };

  return (
    <div className="fz-section" data-field="versions">
      {linked && !context.fill && (
        <div className="fz-section-head">
          <FileActionsButton
            buttonRef={actionsRef}
            off={filesAway(track)}
            busy={busy}
            canRescan={!!trackTopFolder(track)}
            title={track.title}
            versions={loaded.rows}
            lengths={lengthsLine}
            onCopyLengths={() => void copyText(lengthsLine, translate("lengths"), context.notice)}
            onRescan={() => void actions.rescan()}
            onPickFolder={() => void actions.pickFolderIntoTrack()}
            onChooseProjectFile={() => void actions.chooseProjectFile()}
            onSetKind={(id, kind) => void actions.moveFileKind(id, kind)}
            onDetach={detach}
          />
        </div>
      )}
      <FilesZone
        label={context.label}
        detail={track}
        versions={loaded.rows}
        offLoose={offLoose}
        places={places}
        durationsText={durationsText}
        onDurationsChange={setLengthsText}
        onSaveDurations={() => void actions.saveLengths(durationsText, track.durations)}
        zoneRef={zoneRef}
        dropRef={dropRef}
        busy={busy}
        onPickFolder={() => void actions.pickFolderIntoTrack()}
        onFindMissing={() => void actions.findMissing()}
        onChooseProjectFile={() => void actions.chooseProjectFile()}
        onSetKind={(id, kind) => void actions.moveFileKind(id, kind)}
        onRemoveMissing={(r) => void actions.removeMissingGroup(r)}
        onToast={context.notice}
        dragOver={dragOver}
        ask={asks[0] ? <AskCard ask={asks[0]} title={track.title} busy={busy} onAnswer={(a) => void actions.answerCardQuestion(a)} /> : undefined}
        stems={context.stemsPlace === "tree" ? stems : null}
        fill={context.fill}
        projects={projects}
        onLinkAll={linkAll ?? undefined}
      />
      {stems && (context.stemsPlace === "apart" || !linked || context.fill) && (
        <StemsCheck label={translate("Stems")} detail={track} versions={loaded.rows} checked={stems.checked} onToggle={stems.onToggle}
          inTree={context.stemsPlace === "tree"} fill={context.fill} />
      )}
    </div>
  );
}
