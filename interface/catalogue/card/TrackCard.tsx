// The details panel's track card: one track in full, edited field by field without a Save
// button. Each box saves when it loses the focus, as one change with one undo entry made
// only when the catalogue really changed (cardSaves).

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import type { ScheduleUndo, WriteQueue } from "../changes";
import { saveTrackBasics, setCodes, setDescription, setNotes } from "../changes";
import { readTrack, setCatalogNo, type TrackDetail } from "../store";
import { CopyButton } from "../../services/diagnostics";
import { makeCardSaves } from "./cardSaves";
import { DatePicker } from "./DatePicker";
import { readPrecision, type DateValue } from "./dates";
import "./card.css";

export interface CardHandle {
  trackId: string | null;
  startRename(): void;
  reload(): void;
}

export interface TrackCardProps {
  db: Database;
  trackId: string | null;
  listName?: string | null;
  listColor?: string | null;
  liveStage?: string | null;
  writeQueue?: WriteQueue;
  renameTrackId?: string | null;
  onRenameStarted?(): void;
  onScheduleUndo?: ScheduleUndo;
  onToast(text: string): void;
  onStatusChanged?(): void;
  onDelete?(id: string): void;
  onSetStage?(id: string, stage: "catalog"): void;
  panelHandle?: React.MutableRefObject<CardHandle | null>;
  // The keys of the command that shows and hides the panel, for the empty card.
  panelKeys?: string | null;
}

interface Buffers {
  title: string;
  catalogNo: string;
  bpm: string;
  musicalKey: string;
  description: string;
  notes: string;
  isrc: string;
  iswc: string;
}

const buffersOf = (t: TrackDetail): Buffers => ({
  title: t.title ?? "",
  catalogNo: t.catalogNo ?? "",
  bpm: t.bpm ?? "",
  musicalKey: t.musicalKey ?? "",
  description: t.description ?? "",
  notes: t.notes ?? "",
  isrc: t.isrc ?? "",
  iswc: t.iswc ?? "",
});

// Only digits and "-", at most seven characters.
export const bpmFilter = (text: string) => text.replace(/[^0-9-]/g, "").slice(0, 7);

// The undo text of a save of the title, BPM and key together. A first title given to an
// untitled track reads as a rename from nothing.
export function basicsAction(stored: TrackDetail, title: string, key: string): string {
  const was = (stored.title ?? "").trim();
  const now = title.trim();
  if (now !== was) return was ? translate("Renamed “{was}” to “{title}”", { was, title: now }) : translate("Named the track “{title}”", { title: now });
  if (key.trim() !== (stored.musicalKey ?? "").trim()) return translate("Changed Key");
  return translate("Changed BPM");
}

export function TrackCard(props: TrackCardProps) {
  const { db, trackId } = props;
  const [track, setTrack] = useState<TrackDetail | null>(null);
  const [buf, setBuf] = useState<Buffers | null>(null);
  const [editTitle, setEditTitle] = useState(false);
  const [editNo, setEditNo] = useState(false);
  const [entering, setEntering] = useState(true);
  const loads = useRef(0);
  const shownId = useRef(trackId);
  shownId.current = trackId;
  const stored = useRef<TrackDetail | null>(null);
  stored.current = track;
  const live = useRef(props);
  live.current = props;

  const load = useCallback(
    async (id: string | null) => {
      const mine = ++loads.current;
      if (!id) {
        setTrack(null);
        setBuf(null);
        return;
      }
      try {
        const t = await readTrack(db, id);
        if (mine !== loads.current || shownId.current !== id) return;
        setTrack(t);
        setBuf(t ? buffersOf(t) : null);
      } catch (e) {
        console.warn("track card: load failed —", e);
      }
    },
    [db],
  );

  useEffect(() => {
    setEditTitle(false);
    setEditNo(false);
    setEntering(true);
    void load(trackId);
    const f = requestAnimationFrame(() => requestAnimationFrame(() => setEntering(false)));
    return () => cancelAnimationFrame(f);
  }, [trackId, load]);

  // The main window moved the track between stages: read it again.
  // Only a change of the live stage asks, so a stale window can't make the card read in a loop.
  useEffect(() => {
    const t = stored.current;
    if (props.liveStage && t && props.liveStage !== t.stage) void load(t.id);
  }, [props.liveStage, load]);

  const saves = useMemo(
    () =>
      makeCardSaves({
        db,
        queue: props.writeQueue,
        schedule: (...a) => live.current.onScheduleUndo?.(...a),
        toast: (text) => live.current.onToast(text),
        shown: () => (stored.current && stored.current.id === shownId.current ? { id: stored.current.id, title: stored.current.title } : null),
        changed: (id) => {
          if (shownId.current === id) void load(id);
          live.current.onStatusChanged?.();
        },
      }),
    [db, props.writeQueue, load],
  );

  useEffect(() => {
    if (!props.panelHandle) return;
    props.panelHandle.current = {
      trackId: track?.id ?? null,
      startRename: () => setEditTitle(true),
      reload: () => void load(shownId.current),
    };
  });

  useEffect(() => {
    if (track && props.renameTrackId === track.id) {
      setEditTitle(true);
      props.onRenameStarted?.();
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [props.renameTrackId, track?.id]);

  if (!track || !buf) {
    return (
      <aside className="panel card card-empty" aria-label={translate("Track details")} data-hint="card">
        <p className="card-empty-head">{translate("No track selected.")}</p>
        <p>{translate("Pick one from the list to see its details here.")}</p>
        {props.panelKeys && <p className="card-empty-keys">{translate("{keys} shows and hides this panel", { keys: props.panelKeys })}</p>}
      </aside>
    );
  }

  const set = (patch: Partial<Buffers>) => setBuf((b) => (b ? { ...b, ...patch } : b));
  const id = track.id;
  const inCatalog = track.stage === "catalog";
  const dateValue: DateValue | null = track.catalogDate ? { iso: track.catalogDate, precision: readPrecision(track.datePrecision) } : null;

  const saveBasics = () => {
    const t = stored.current;
    if (!t || !buf) return;
    if (buf.title.trim() === "") {
      set({ title: t.title });
      return;
    }
    const action = basicsAction(t, buf.title, buf.musicalKey);
    void saves.saveWithUndo("track", action, () =>
      saveTrackBasics(db, id, {
        title: buf.title,
        catalogDate: t.catalogDate,
        datePrecision: t.datePrecision,
        bpm: buf.bpm,
        musicalKey: buf.musicalKey.trim(),
      }),
    );
  };

  const saveDate = (v: DateValue | null) => {
    const t = stored.current;
    if (!t || !buf) return;
    const title = buf.title.trim() || t.title;
    void saves.saveWithUndo("date", translate("Changed the date"), () =>
      saveTrackBasics(db, id, { title, catalogDate: v?.iso ?? null, datePrecision: v?.precision ?? null, bpm: t.bpm }),
    );
  };

  const saveNumber = () => {
    setEditNo(false);
    void saves.saveWithUndo("catalog number", translate("Changed the catalog number"), () => setCatalogNo(db, id, buf.catalogNo));
  };

  const saveText = (field: "description" | "notes") => {
    const t = stored.current;
    if (!t) return;
    const was = (t[field] ?? "").trim();
    const now = buf[field].trim();
    if (was === now) return;
    const name = translate(field === "description" ? "Description" : "Notes");
    const write = field === "description" ? setDescription : setNotes;
    void saves.saveWithUndo(field, translate("Changed {name}", { name }), () => write(db, id, now)).then((ok) => {
      if (ok && was && !now) props.onToast(translate("{name} cleared — it's back under “+ {name}”", { name }));
    });
  };

  const clearText = (field: "description" | "notes") => {
    const t = stored.current;
    if (!t || !(t[field] ?? "").trim()) return;
    const old = buf[field];
    set({ [field]: "" });
    const name = translate(field === "description" ? "Description" : "Notes");
    const write = field === "description" ? setDescription : setNotes;
    void saves.saveWithUndo(field, translate("Cleared {name}", { name }), () => write(db, id, "")).then((ok) => {
      if (ok) props.onToast(translate("{name} cleared — it's back under “+ {name}”", { name }));
      else set({ [field]: old });
    });
  };

  const saveCodes = () => {
    const t = stored.current;
    if (!t) return;
    const isrc = buf.isrc.trim();
    const iswc = buf.iswc.trim();
    const isrcChanged = isrc !== (t.isrc ?? "").trim();
    const iswcChanged = iswc !== (t.iswc ?? "").trim();
    if (!isrcChanged && !iswcChanged) return;
    const name = isrcChanged && iswcChanged ? translate("{a} and {b}", { a: "ISRC", b: "ISWC" }) : isrcChanged ? "ISRC" : "ISWC";
    void saves.saveWithUndo("codes", translate("Changed {name}", { name }), () => setCodes(db, id, { isrc: isrc || null, iswc: iswc || null }));
  };

  const leaveOnEnter = (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") e.currentTarget.blur();
  };
  const restoreOnEscape = (restore: () => void, end: () => void) => (e: React.KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") e.currentTarget.blur();
    if (e.key !== "Escape") return;
    e.preventDefault();
    e.stopPropagation();
    restore();
    end();
  };

  return (
    <aside className={`panel card${entering ? " card-entering" : ""}`} aria-label={translate("Track details")} data-hint="card">
      <header className="card-head card-rise">
        {editTitle ? (
          <input
            className="card-title-box"
            autoFocus
            onFocus={(e) => e.currentTarget.select()}
            value={buf.title}
            placeholder={translate("Track title")}
            aria-label={translate("Track title")}
            onChange={(e) => set({ title: e.target.value })}
            onBlur={() => {
              setEditTitle(false);
              saveBasics();
            }}
            onKeyDown={restoreOnEscape(() => set({ title: track.title }), () => setEditTitle(false))}
          />
        ) : (
          <button
            type="button"
            className={`card-title${track.title.trim() ? "" : " empty"}`}
            aria-label={track.title.trim() ? translate("Rename: {title}", { title: track.title }) : translate("Add a title")}
            onClick={() => setEditTitle(true)}
          >
            {track.title.trim() || translate("Track title")}
          </button>
        )}
        <div className="card-meta">
          {inCatalog && (
            <span className="card-list">
              <span className="card-swatch" style={props.listColor ? { background: props.listColor } : undefined} />
              {props.listName ?? translate("Unfiled")}
            </span>
          )}
          {inCatalog &&
            (editNo ? (
              <span className="card-no">
                #
                <input
                  autoFocus
                  value={buf.catalogNo}
                  placeholder="—"
                  aria-label={translate("Catalog number")}
                  size={Math.max(4, buf.catalogNo.length + 1)}
                  onChange={(e) => set({ catalogNo: e.target.value })}
                  onBlur={saveNumber}
                  onKeyDown={restoreOnEscape(() => set({ catalogNo: track.catalogNo ?? "" }), () => setEditNo(false))}
                />
              </span>
            ) : (
              <button type="button" className="card-no" aria-label={translate("Catalog number")} onClick={() => setEditNo(true)}>
                #{track.catalogNo || "—"}
              </button>
            ))}
          <DatePicker
            value={dateValue}
            onChange={saveDate}
            placeholder={translate("Add date")}
            label={translate("Date written — when the track was made")}
          />
        </div>
        {!inCatalog && props.onSetStage && (
          <button type="button" className="card-ready" onClick={() => props.onSetStage?.(id, "catalog")}>
            {translate("Mark ready →")}
          </button>
        )}
      </header>

      <section className="card-zone card-rise">
        <label className="card-row">
          <span className="card-label">{translate("BPM")}</span>
          <input
            inputMode="numeric"
            value={buf.bpm}
            placeholder={translate("Add BPM, e.g. 120…")}
            aria-label={translate("BPM")}
            onChange={(e) => set({ bpm: bpmFilter(e.target.value) })}
            onBlur={saveBasics}
            onKeyDown={leaveOnEnter}
          />
        </label>
        <label className="card-row">
          <span className="card-label">{translate("Key")}</span>
          <input
            value={buf.musicalKey}
            maxLength={24}
            placeholder={translate("Add key…")}
            aria-label={translate("Key")}
            onChange={(e) => set({ musicalKey: e.target.value })}
            onBlur={() => {
              set({ musicalKey: buf.musicalKey.trim() });
              saveBasics();
            }}
            onKeyDown={leaveOnEnter}
          />
        </label>
        <TextRow field="description" label={translate("Description")} placeholder={translate("Add a description…")} value={buf.description} onToast={props.onToast}
          onChange={(v) => set({ description: v })} onBlur={() => saveText("description")} onClear={() => clearText("description")} />
      </section>

      <section className="card-zone card-rise">
        {(["isrc", "iswc"] as const).map((code) => (
          <label className="card-row" key={code}>
            <span className="card-label">{code.toUpperCase()}</span>
            <input
              value={buf[code]}
              aria-label={code.toUpperCase()}
              onChange={(e) => set({ [code]: e.target.value })}
              onBlur={saveCodes}
            />
            <CopyButton value={buf[code]} label={code.toUpperCase()} onToast={props.onToast} />
          </label>
        ))}
      </section>

      <section className="card-notes card-rise">
        <TextRow field="notes" label={translate("Notes")} placeholder={translate("Add a note…")} value={buf.notes} onToast={props.onToast}
          onChange={(v) => set({ notes: v })} onBlur={() => saveText("notes")} onClear={() => clearText("notes")} />
      </section>

      {props.onDelete && (
        <button type="button" className="card-delete" onClick={() => props.onDelete?.(id)}>
          {translate("Delete track")}
        </button>
      )}
    </aside>
  );
}

function TextRow(p: {
  field: string;
  label: string;
  placeholder: string;
  value: string;
  onToast(text: string): void;
  onChange(v: string): void;
  onBlur(): void;
  onClear(): void;
}) {
  return (
    <div className="card-row card-text" data-field={p.field}>
      <span className="card-label">{p.label}</span>
      <textarea value={p.value} placeholder={p.placeholder} aria-label={p.label} rows={2} onChange={(e) => p.onChange(e.target.value)} onBlur={p.onBlur} />
      <span className="card-row-tools">
        <CopyButton value={p.value} label={p.label} onToast={p.onToast} />
        {p.value.trim() !== "" && (
          <button type="button" className="card-clear" onClick={p.onClear}>
            {translate("Clear field")}
          </button>
        )}
      </span>
    </div>
  );
}
