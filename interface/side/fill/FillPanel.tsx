// The side window's fill mode: the track open in the main window as a card whose values
// paste, one click each, into the program the user came from; the header names that
// program, and a failed paste shows one short notice.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { TrackCard, type FillProps } from "../../catalogue/card";
import { listColors } from "../../catalogue/lists";
import { openCatalog } from "../../catalogue/store";
import type { Database } from "../../shell/host";
import { emitTo } from "../../shell/frame";
import { useYourDetails } from "../../shell/settings";
import { translate } from "../../shell/texts";
import { SideHeader } from "../header";
import type { SideData } from "../window";
import { fillPaste, fillReturn, fillStatus, fillTarget, fillWatch } from "./fillCommands";
import { fillErrorText } from "./fillErrors";
import "./fill.css";

export const NOTICE_MS = 3200;
export const LAYER_DELAY_MS = 260;
export const RETURN_DELAY_MS = 250;

const nothing = () => {};

export function FillPanel({ data }: { data: SideData | null }) {
  const [db, setDb] = useState<Database | null>(null);
  const [app, setApp] = useState<string | null>(null);
  const [notice, setNotice] = useState("");
  const [layerOn, setLayerOn] = useState(false);
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const appRef = useRef<string | null>(null);
  appRef.current = app;
  const details = useYourDetails();

  const showNotice = useCallback((text: string, lasting = false) => {
    if (noticeTimer.current) clearTimeout(noticeTimer.current);
    noticeTimer.current = null;
    setNotice(text);
    if (!lasting) noticeTimer.current = setTimeout(() => setNotice(""), NOTICE_MS);
  }, []);

  useEffect(() => {
    let live = true;
    openCatalog().then(
      (handle) => live && setDb(handle),
      () => live && showNotice(translate("Couldn’t open the catalog file."), true),
    );
    document.body.classList.add("fill-mode");
    fillWatch(true).catch(nothing);
    const askTarget = () =>
      fillTarget().then(
        (name) => live && setApp(name),
        nothing,
      );
    void askTarget();
    window.addEventListener("focus", askTarget);
    fillStatus().catch(nothing);
    return () => {
      live = false;
      document.body.classList.remove("fill-mode");
      fillWatch(false).catch(nothing);
      window.removeEventListener("focus", askTarget);
      if (noticeTimer.current) clearTimeout(noticeTimer.current);
    };
  }, [showNotice]);

  const track = useMemo(() => (data?.selectedTrackId ? (data.tracks.find((t) => t.id === data.selectedTrackId) ?? null) : null), [data]);
  const trackId = track?.id ?? null;

  useEffect(() => {
    setLayerOn(false);
    if (!trackId || !db) return;
    const timer = setTimeout(() => setLayerOn(true), LAYER_DELAY_MS);
    return () => clearTimeout(timer);
  }, [trackId, db]);

  const paste = useCallback(
    async (text: string): Promise<boolean> => {
      try {
        const name = await fillPaste(text);
        setApp(name);
        setTimeout(() => fillReturn().catch(nothing), RETURN_DELAY_MS);
        return true;
      } catch (e) {
        showNotice(fillErrorText(e instanceof Error ? e.message : String(e), appRef.current));
        return false;
      }
    },
    [showNotice],
  );

  const onEditYou = useCallback(() => void emitTo("main", "side:edit-you").catch(nothing), []);
  const fill: FillProps = { on: layerOn, paste, you: details, onEditYou };

  const unfiled = !track?.listId;
  const platforms = useMemo(() => {
    if (!data || !track) return [];
    if (!track.listId) return data.platforms;
    const ids = new Set(data.listPlatformMap[track.listId] ?? []);
    return data.platforms.filter((p) => ids.has(p.id));
  }, [data, track]);
  const list = track?.listId ? data?.lists.find((l) => l.id === track.listId) : undefined;
  const color = list && data ? listColors(data.lists)(list.id) : null;

  const title = track?.title ? track.title : translate("Fill");
  const note = app ? `→ ${app}` : translate("Click a field in your browser");

  return (
    <div className="fw fw-fill">
      <SideHeader title={title} count={note} />
      <div className="fw-body">
        {!db || !data ? (
          <p className="fw-empty">{translate("Opening…")}</p>
        ) : track ? (
          <TrackCard
            key={track.id}
            db={db}
            trackId={track.id}
            showWork={false}
            allPlatforms={platforms}
            platformsFromList={!unfiled}
            liveStatuses={track.statusByPlatform}
            liveAttributes={track.attributes}
            listName={list ? list.name : translate("Unfiled")}
            listColor={color}
            nameEntries={[]}
            onToast={showNotice}
            fill={fill}
            onStatusPatched={nothing}
            onChecksPatched={nothing}
            onStatusChanged={nothing}
            onDelete={nothing}
            onSetStage={nothing}
            onScheduleUndo={nothing}
            onFindByCategory={nothing}
            onOpenPlatformSettings={nothing}
            onEditTrackList={nothing}
          />
        ) : (
          <p className="fw-empty">{translate("No track picked. Choose one in the catalog and it opens here, ready to paste.")}</p>
        )}
      </div>
      {notice && (
        <p className="fw-note" role="status">
          {notice}
        </p>
      )}
    </div>
  );
}
