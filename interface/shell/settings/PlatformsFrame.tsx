// A plain frame that shows the Platforms tab on its own, with what the tab needs from a
// window around it: the open catalogue, the one-line notice, undo with its countdown card
// and shortcut, and a way to ask a question. The settings window replaces it.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { openCatalog } from "../../catalogue/store";
import { UndoCard, UndoScheduler, makeWriteQueue } from "../../catalogue/changes";
import type { Database } from "../host";
import { PlatformsSettings, type AskConfirm } from "./PlatformsSettings";
import "./PlatformsSettings.css";
import { translate } from "../texts";

// Short notices are one line, replaced by the next, gone after 1,900 ms.
const NOTICE_MS = 1900;

// Until the confirmation dialogs exist, a question goes through the web view's own
// confirmation box (title, message and note as one text; OK confirms).
export const askConfirmWithSystemDialog: AskConfirm = async (q) =>
  window.confirm([q.title, q.message, q.note].filter(Boolean).join("\n\n"));

export interface PlatformsFrameProps {
  // The catalogue to show; opened with openCatalog when not given.
  db?: Database;
  askConfirm?: AskConfirm;
  // The catalogue changed (a main window would reload).
  onChanged?: () => void;
}

export function PlatformsFrame({ db: given, askConfirm = askConfirmWithSystemDialog, onChanged }: PlatformsFrameProps) {
  const [db, setDb] = useState<Database | null>(given ?? null);
  const [openError, setOpenError] = useState<string | null>(null);
  const [notice, setNotice] = useState<{ id: number; text: string } | null>(null);
  const noticeId = useRef(0);

  useEffect(() => {
    if (given) return;
    openCatalog().then(setDb, (e: unknown) => setOpenError(e instanceof Error ? e.message : String(e)));
  }, [given]);

  const flash = useCallback((text: string) => setNotice({ id: ++noticeId.current, text }), []);
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice((n) => (n?.id === notice.id ? null : n)), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  const undo = useMemo(() => new UndoScheduler({ queue: makeWriteQueue(), notice: flash }), [flash]);
  useEffect(() => () => undo.dispose(), [undo]);

  // The undo and redo shortcuts: a text field's own history first, then the catalogue's.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
      const key = e.key.toLowerCase();
      const step = key === "z" ? (e.shiftKey ? "redo" : "undo") : key === "y" && !e.shiftKey ? "redo" : null;
      if (!step) return;
      e.preventDefault();
      undo.shortcut(step);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [undo]);

  const changed = useCallback(() => onChanged?.(), [onChanged]);

  return (
    <div className="platforms-frame" role="region" aria-label={translate("Platforms")}>
      <header className="platforms-frame-head">
        <h1>{translate("Platforms")}</h1>
      </header>
      {openError !== null && <p className="platforms-frame-error">{openError}</p>}
      {db && (
        <PlatformsSettings db={db} onChanged={changed} onFlash={flash} onScheduleUndo={undo.schedule} askConfirm={askConfirm} />
      )}
      {notice && (
        <div className="platforms-frame-notice" role="status">
          {notice.text}
        </div>
      )}
      <UndoCard scheduler={undo} />
    </div>
  );
}
