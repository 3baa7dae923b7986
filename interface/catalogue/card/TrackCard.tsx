// The details panel's track card: one track in full, edited field by field without a Save
// button. Each box saves when it loses the focus, as one change with one undo entry made
// only when the catalogue really changed (cardSaves, cardEdits).

import { useCallback, useEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import type { Database } from "../../shell/host";
import { systemReducedMotion } from "../../shell/frame";
import { translate } from "../../shell/texts";
import type { Stage } from "../board";
import type { ScheduleUndo, WriteQueue } from "../changes";
import { saveTrackBasics, setCodes, setDescription, setNotes } from "../changes";
import { nameEntriesFor } from "../duplicates";
import { loadCustomValues, loadVocabLists, useFieldLayout, valuesInUseOf, vocabValues, type ZoneId } from "../fields";
import type { TrackBrief } from "../lists";
import type { Platform } from "../platforms";
import { SearchHighlight } from "../search";
import { loadWork } from "../todos";
import type { Status, StatusPatch } from "../statuses";
import { setCatalogNo, setTrackAttribute, TAGS_OFF, tagLineText, type NameIndexEntry } from "../store";
import { CardHeader } from "./CardHeader";
import { cardEdits, categoryKeys, type Categories } from "./cardEdits";
import { readCardData, readCardOptions, type CardData, type CardOptions } from "./cardLoad";
import { makeCardSaves } from "./cardSaves";
import { CardZones } from "./CardZones";
import { type DateValue } from "./dates";
import { AutoText, CopyButton, copyText, FieldRow } from "./fieldParts";
import { YourDetails } from "./YourDetails";
import { basicsAction, bpmFilter, buffersOf, categoriesOf, type Buffers } from "./cardBuffers";

export { basicsAction, bpmFilter };
import type { PlatformRow } from "./PlatformRows";
import { cardWorkSections } from "./slots";
import { tagLineOf } from "./TagLineEditor";
import { emptyTagGraph } from "./tagSuggest";
import "./card.css";
import { fillClickLayer } from "../filllayer";

export type { FillProps } from "./YourDetails";

export interface CardHandle {
  trackId: string | null;
  startRename(): void;
  reload(): void;
  toggleZones(): void;
  anyZoneOpen(): boolean;
}


export interface TrackCardProps {
  db: Database;
  trackId: string | null;
  searchQuery?: string;
  renameTrackId?: string | null;
  onRenameStarted?(): void;
  allPlatforms?: readonly Platform[];
  platformsFromList?: boolean;
  liveStatuses?: Readonly<Record<string, Status>>;
  liveAttributes?: Readonly<Record<string, string[]>>;
  liveStage?: string | null;
  wipStageId?: string | null;
  stages?: readonly Stage[];
  nameEntries?: readonly NameIndexEntry[];
  briefOf?(id: string): TrackBrief | undefined;
  listName?: string | null;
  listColor?: string | null;
  writeQueue?: WriteQueue;
  showWork?: boolean;
  fill?: import("./YourDetails").FillProps;
  panelHandle?: React.MutableRefObject<CardHandle | null>;
  // The keys of the command that shows and hides the panel, for the empty card.
  panelKeys?: string | null;
  onStatusPatched?(patch: StatusPatch): void;
  onChecksPatched?(patch: { trackIds: string[]; checkId: string; done: boolean }): void;
  onScheduleUndo?: ScheduleUndo;
  onToast(text: string): void;
  onStatusChanged?(): void;
  onOpenTrack?(id: string): void;
  onDelete?(id: string): void;
  onSetStage?(id: string, stage: "catalog"): void;
  onMoveToStage?(ids: string[], stageId: string, neighbour: null): void;
  onFindByCategory?(listId: string, value: string): void;
  onEditTrackList?(): void;
  onOpenPlatformSettings?(): void;
}

// Without the fill option nothing pastes.
const pasteNothing = async () => false;

const ALL_ZONES: readonly ZoneId[] = ["distribution", "metadata", "files", "codes", "checks"];
const RISE_STEP_MS = 20;
const RISE_STEPS = 6;

export function TrackCard(props: TrackCardProps) {
  const { db, trackId } = props;
  const query = props.searchQuery ?? "";
  const fill = !!props.fill?.on;
  const [data, setData] = useState<CardData | null>(null);
  const [options, setOptions] = useState<CardOptions | null>(null);
  const [buf, setBuf] = useState<Buffers | null>(null);
  const [editTitle, setEditTitle] = useState(false);
  const [editNo, setEditNo] = useState(false);
  const [namesEdit, setNamesEdit] = useState(false);
  const [editing, setEditing] = useState<ReadonlySet<string>>(new Set());
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [zones, setZones] = useState<Partial<Record<ZoneId, boolean>>>({});
  const workOpen = useRef<Partial<Record<"todos" | "fixes", boolean>>>({});
  const [openRequest, setOpenRequest] = useState<{ seq: number; open: boolean } | null>(null);
  const [entering, setEntering] = useState(true);
  const [flash, setFlash] = useState(0);
  const layout = useFieldLayout();
  const loads = useRef(0);
  const workLoads = useRef(0);
  const shownId = useRef(trackId);
  shownId.current = trackId;
  const stored = useRef<CardData | null>(null);
  stored.current = data;
  const live = useRef(props);
  live.current = props;
  const root = useRef<HTMLElement>(null);
  fillClickLayer(root, fill, props.fill?.paste ?? pasteNothing);
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const loadOptions = useCallback(() => {
    readCardOptions(db).then(
      (o) => alive.current && setOptions(o),
      (e) => alive.current && console.warn("track card: options failed —", e),
    );
  }, [db]);

  const load = useCallback(
    async (id: string | null) => {
      const mine = ++loads.current;
      if (!id) {
        setData(null);
        setBuf(null);
        return;
      }
      try {
        const d = await readCardData(db, id);
        if (mine !== loads.current || shownId.current !== id) return;
        setData(d);
        setBuf(d ? buffersOf(d) : null);
      } catch (e) {
        if (alive.current) console.warn("track card: load failed —", e);
      }
    },
    [db],
  );

  // The work sections reload on their own after their edits; their own counter keeps a slow
  // answer from overwriting a newer one.
  const reloadWork = useCallback(async () => {
    const id = shownId.current;
    const mine = ++workLoads.current;
    if (!id) return;
    const work = await loadWork(db, id).catch(() => null);
    if (mine !== workLoads.current || shownId.current !== id || !work) return;
    setData((old) => (old && old.track.id === id ? { ...old, work } : old));
  }, [db]);

  useEffect(() => {
    setEditTitle(false);
    setEditNo(false);
    setNamesEdit(false);
    setEditing(new Set());
    setExpanded(new Set());
    setZones({});
    workOpen.current = {};
    setOpenRequest(null);
    setEntering(true);
    void load(trackId);
    if (trackId) loadOptions();
    const f = requestAnimationFrame(() => requestAnimationFrame(() => setEntering(false)));
    return () => cancelAnimationFrame(f);
  }, [trackId, load, loadOptions]);

  // The reveal mark after the search brought a match into view.
  useEffect(() => {
    if (!flash) return;
    const t = setTimeout(() => setFlash(0), flash);
    return () => clearTimeout(t);
  }, [flash]);

  // The main window moved the track between stages: read it again.
  useEffect(() => {
    const t = stored.current?.track;
    if (props.liveStage && t && props.liveStage !== t.stage) void load(t.id);
  }, [props.liveStage, load]);

  // A search that matches a former title opens the past titles.
  const history = data?.history;
  useEffect(() => {
    if (!query || !history) return;
    const q = query.toLowerCase();
    if (history.some((h) => h.platformId === null && h.oldTitle.toLowerCase().includes(q))) setExpanded((s) => new Set(s).add("title"));
  }, [query, history]);

  const saves = useMemo(
    () =>
      makeCardSaves({
        db,
        queue: props.writeQueue,
        schedule: (...a) => live.current.onScheduleUndo?.(...a),
        toast: (text) => live.current.onToast(text),
        shown: () => {
          const t = stored.current?.track;
          return t && t.id === shownId.current ? { id: t.id, title: t.title } : null;
        },
        changed: (id) => {
          if (shownId.current === id) void load(id);
          live.current.onStatusChanged?.();
        },
      }),
    [db, props.writeQueue, load],
  );

  const inProgress = data ? data.track.stage !== "catalog" : false;
  const zoneOpen = (z: ZoneId) => zones[z] ?? (inProgress ? z === "files" : true);
  // The work sections drawn: both for a track in progress, else those that have items.
  const workShown = (["todos", "fixes"] as const).filter((k) =>
    props.showWork === false || !cardWorkSections() ? false : inProgress || (k === "todos" ? data?.work.todos.length : data?.work.fixes.length),
  );
  const anyOpen = () => ALL_ZONES.some(zoneOpen) || workShown.some((k) => workOpen.current[k] ?? true);

  useEffect(() => {
    if (!props.panelHandle) return;
    props.panelHandle.current = {
      trackId: data?.track.id ?? null,
      startRename: () => setEditTitle(true),
      reload: () => void load(shownId.current),
      anyZoneOpen: anyOpen,
      toggleZones: () => {
        const open = !anyOpen();
        setZones(Object.fromEntries(ALL_ZONES.map((z) => [z, open])));
        for (const k of workShown) workOpen.current[k] = open;
        setOpenRequest((r) => ({ seq: (r?.seq ?? 0) + 1, open }));
      },
    };
  });

  useEffect(() => {
    if (data && props.renameTrackId === data.track.id) {
      setEditTitle(true);
      props.onRenameStarted?.();
    }
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [props.renameTrackId, data?.track.id]);

  if (!data || !buf) {
    return (
      <aside className="panel card card-empty" aria-label={translate("Track details")} data-hint="card">
        <p className="card-empty-head">{translate("No track selected.")}</p>
        <p>{translate("Pick one from the list to see its details here.")}</p>
        {props.panelKeys && <p className="card-empty-keys">{translate("{keys} shows and hides this panel", { keys: props.panelKeys })}</p>}
      </aside>
    );
  }

  const track = data.track;
  const id = track.id;
  const set = (patch: Partial<Buffers>) => setBuf((b) => (b ? { ...b, ...patch } : b));
  const notice = props.onToast;
  const reload = () => void load(id);
  const edits = cardEdits({
    db,
    trackId: id,
    title: track.title,
    saves,
    schedule: props.onScheduleUndo,
    notice,
    reload,
    onStatusChanged: props.onStatusChanged,
    onStatusPatched: props.onStatusPatched,
    onChecksPatched: props.onChecksPatched,
  });
  const nameOf = (key: string, fallback: string) => layout.find((i) => i.key === key)?.name || translate(fallback);
  const entries = props.nameEntries ?? [];
  const used = (name: string) => nameEntriesFor(entries, name, { id, stage: track.stage }).length > 0;
  const reduce = systemReducedMotion();
  const rise = (i: number): CSSProperties | undefined =>
    reduce ? { animation: "none" } : { animationDelay: `${Math.min(i, RISE_STEPS - 1) * RISE_STEP_MS}ms` };
  const stemsPlace = () => {
    const v = layout.find((i) => i.key === "versions");
    const st = layout.find((i) => i.key === "stems");
    if (!st?.enabled) return "off" as const;
    return v?.enabled && v.zone === st.zone ? ("tree" as const) : ("apart" as const);
  };
  const clearedNotice = (name: string) => notice(translate("{name} cleared — it's back under “+ {name}”", { name }));

  const saveBasics = () => {
    const t = stored.current?.track;
    if (!t || !buf) return;
    if (buf.title.trim() === "") {
      set({ title: t.title });
      return;
    }
    const musicalKey = buf.musicalKey.trim();
    if (musicalKey !== buf.musicalKey) set({ musicalKey });
    const action = basicsAction(t, buf.title, musicalKey);
    void saves.saveWithUndo("track", action, () =>
      saveTrackBasics(db, id, { title: buf.title, catalogDate: t.catalogDate, datePrecision: t.datePrecision, bpm: buf.bpm, musicalKey }),
    );
  };

  const saveDate = (v: DateValue | null) => {
    const t = stored.current?.track;
    if (!t || !buf) return;
    const title = buf.title.trim() || t.title;
    void saves.saveWithUndo("date", translate("Changed the date"), () =>
      saveTrackBasics(db, id, { title, catalogDate: v?.iso ?? null, datePrecision: v?.precision ?? null, bpm: t.bpm, musicalKey: t.musicalKey }),
    );
  };

  // Description, notes and custom text fields: saved on leaving when the trimmed text changed.
  const textField = (key: string) => {
    const builtin = key === "desc" ? "description" : key === "notes" ? "notes" : null;
    const attrId = key.startsWith("attr:") ? key.slice(5) : null;
    const name = builtin ? nameOf(key, builtin === "description" ? "Description" : "Notes") : nameOf(key, "Field");
    const value = builtin ? buf[builtin] : (buf.texts[attrId!] ?? "");
    const storedText = (builtin ? track[builtin] : (data.attributes[attrId!]?.[0] ?? "")) ?? "";
    const write = (text: string) =>
      builtin === "description" ? setDescription(db, id, text) : builtin === "notes" ? setNotes(db, id, text) : setTrackAttribute(db, id, attrId!, text ? [text] : []);
    const what = builtin ?? "value";
    const setValue = (v: string) => (builtin ? set({ [builtin]: v }) : set({ texts: { ...buf.texts, [attrId!]: v } }));
    return {
      name,
      value,
      placeholder: builtin === "description" ? translate("Add a description…") : builtin === "notes" ? translate("Add a note…") : translate("Add {name}…", { name: name.toLowerCase() }),
      onChange: setValue,
      onBlur: () => {
        const was = storedText.trim();
        const now = value.trim();
        if (was === now) return;
        void saves.saveWithUndo(what, translate("Changed {name}", { name }), () => write(now)).then((ok) => {
          if (ok && was && !now) clearedNotice(name);
        });
      },
      onClear: () => {
        if (!storedText.trim() && !value.trim()) return;
        const old = value;
        setValue("");
        void saves.saveWithUndo(what, translate("Cleared {name}", { name }), () => write("")).then((ok) => {
          if (ok) {
            if (storedText.trim()) clearedNotice(name);
          } else setValue(old);
        });
      },
    };
  };

  const tagsName = nameOf("tags", "Tags");
  const vocabValuesForLine: Record<string, string[]> = { ...buf.attrs, ...buf.categories };
  const offWords = data.attributes[TAGS_OFF] ?? [];
  const lineText = tagLineText(tagLineOf(vocabValuesForLine, data.tags.join(", "), offWords));
  const tagCount = lineText ? lineText.split(", ").length : 0;
  const text = (key: string) => {
    if (key !== "tags") return textField(key);
    return {
      ...textField("desc"),
      name: tagsName,
      value: lineText,
      onClear: () => {
        if (data.tags.length === 0) return;
        void edits.tags(data.tags, [], tagsName, translate("Cleared {name}", { name: tagsName })).then((ok) => ok && clearedNotice(tagsName));
      },
    };
  };

  const lists = loadVocabLists();
  const vocab = (listId: string) => {
    const enabled = lists.find((l) => l.id === listId)?.enabled ?? true;
    const library = options
      ? vocabValues(listId, loadCustomValues()[listId] ?? [], valuesInUseOf(listId, options.metadata as unknown as Record<string, string[]>, options.attributes))
      : [];
    const isCategory = (categoryKeys as readonly string[]).includes(listId);
    const values = isCategory ? buf.categories[listId as keyof Categories] : (buf.attrs[listId] ?? []);
    const onChange = (next: string[]) => {
      if (isCategory) {
        const before = buf.categories;
        const after = { ...before, [listId]: next };
        set({ categories: after });
        const listName = (k: string, english: string) => lists.find((l) => l.id === k)?.name || translate(english);
        const names = { genre: listName("genre", "Genre"), subgenre: listName("subgenre", "Subgenre"), mood: listName("mood", "Mood"), theme: listName("theme", "Use case") };
        void edits.categories(categoriesOf(track), after, names).then((ok) => (ok ? loadOptions() : set({ categories: before })));
      } else {
        const before = buf.attrs;
        set({ attrs: { ...before, [listId]: next } });
        const name = lists.find((l) => l.id === listId)?.name ?? translate("a field");
        void edits.attribute(listId, name, next).then((ok) => (ok ? loadOptions() : set({ attrs: before })));
      }
    };
    return { values, options: library, onChange, enabled };
  };

  const statusOf = new Map(data.statuses.map((s) => [s.platformId, s]));
  const platformRows: PlatformRow[] = (props.allPlatforms ?? data.statuses.map((s) => ({ id: s.platformId, name: s.platformName, groupId: null }))).map((p) => ({
    platformId: p.id,
    name: p.name,
    groupId: p.groupId,
    status: props.liveStatuses?.[p.id] ?? statusOf.get(p.id)?.status ?? "not_marked",
    alias: statusOf.get(p.id)?.nameOnPlatform ?? null,
  }));
  const toggleIn = (s: ReadonlySet<string>, key: string, on?: boolean) => {
    const next = new Set(s);
    if (on ?? !next.has(key)) next.add(key);
    else next.delete(key);
    return next;
  };
  const deleteHistory = (e: Parameters<typeof edits.deleteHistory>[0]) => void edits.deleteHistory(e);

  const work = workShown.length > 0 ? cardWorkSections() : null;
  const notesItem = layout.find((i) => i.key === "notes");
  const notes = textField("notes");

  return (
    <aside ref={root} className={`panel card${entering ? " card-entering" : ""}${fill ? " card-fill" : ""}${flash ? " card-revealing" : ""}`} aria-label={translate("Track details")} data-hint="card">
      <SearchHighlight root={root} scrollArea={root} query={query} trackId={id} onFlash={setFlash} />
      <div key={id} className="card-body">
        {fill && <YourDetails fill={props.fill!} rise={rise} />}
        <CardHeader
          track={track}
          titleBuf={buf.title}
          numberBuf={buf.catalogNo}
          editTitle={editTitle}
          editNo={editNo}
          setTitle={(v) => set({ title: v })}
          setNumber={(v) => set({ catalogNo: v })}
          startTitle={() => !fill && setEditTitle(true)}
          startNumber={() => !fill && setEditNo(true)}
          endTitle={(save) => {
            setEditTitle(false);
            if (save) saveBasics();
            else set({ title: track.title });
          }}
          endNumber={(save) => {
            setEditNo(false);
            if (!save) return set({ catalogNo: track.catalogNo ?? "" });
            if (buf.catalogNo.trim() === (track.catalogNo ?? "").trim() && buf.catalogNo.trim() !== "") return;
            void saves.saveWithUndo("catalog number", translate("Changed the catalog number"), () => setCatalogNo(db, id, buf.catalogNo));
          }}
          saveDate={saveDate}
          listName={props.listName ?? null}
          listColor={props.listColor ?? null}
          history={data.history}
          pastOpen={expanded.has("title")}
          togglePast={() => setExpanded((s) => toggleIn(s, "title"))}
          used={used}
          onRestoreTitle={(e) => void edits.restoreTitle(e)}
          onDeleteHistory={deleteHistory}
          nameEntries={entries}
          briefOf={props.briefOf}
          onOpenTrack={props.onOpenTrack}
          stages={props.stages ?? []}
          wipStageId={props.wipStageId ?? null}
          onMoveToStage={props.onMoveToStage}
          onSetStage={fill ? undefined : props.onSetStage}
          query={query}
          fill={fill}
          notice={notice}
          rise={rise}
        />
        {work && (
          <div
            className="card-work card-rise"
            style={rise(1)}
            onKeyDown={(e) => {
              if (e.key === "Escape" && (e.target as HTMLElement).matches("input, textarea")) e.stopPropagation();
            }}
          >
            {work({ db, trackId: id, title: track.title, stage: track.stage, edit: saves.saveWithUndo, notice, reloadCard: () => void reloadWork(),
              reportOpen: (k, open) => (workOpen.current[k] = open), openRequest })}
          </div>
        )}
        <CardZones
          trackId={id}
          storedIsrc={track.isrc}
          guard={saves.guardedSave}
          inProgress={inProgress}
          layout={layout}
          query={query}
          fill={fill}
          isOpen={zoneOpen}
          toggle={(z) => setZones((s) => ({ ...s, [z]: !zoneOpen(z) }))}
          notice={notice}
          setNamesEdit={(on) => {
            setNamesEdit(on);
            setEditing(new Set());
          }}
          platforms={{
            rows: platformRows,
            title: track.title,
            history: data.history,
            namesEdit,
            editing,
            expanded,
            setEditing: (pid, on) => setEditing((s) => toggleIn(s, pid, on)),
            toggleExpanded: (key) => setExpanded((s) => toggleIn(s, key)),
            fromList: !!props.platformsFromList,
            listName: props.listName ?? null,
            query,
            used,
            notice,
            onStatus: (row, status) => void edits.status(row.platformId, row.name, status).then(reload),
            onSaveName: (row, value) => void edits.nameOnPlatform(row.platformId, row.name, row.alias, value),
            onRestoreName: (row, e) => void edits.restoreName(row.platformId, row.name, e),
            onDeleteHistory: deleteHistory,
            onEditTrackList: props.onEditTrackList,
            onOpenPlatformSettings: props.onOpenPlatformSettings,
          }}
          bpm={buf.bpm}
          musicalKey={buf.musicalKey}
          setBpm={(v) => set({ bpm: bpmFilter(v) })}
          setKey={(v) => set({ musicalKey: v })}
          saveBasics={saveBasics}
          vocab={vocab}
          listName={(k, english) => lists.find((l) => l.id === k)?.name || translate(english)}
          onFind={props.onFindByCategory}
          tagLine={{
            values: vocabValuesForLine,
            ownTags: data.tags,
            offWords,
            graph: options?.graph ?? emptyTagGraph(),
            disabled: fill,
            onCommit: (tags) => void edits.tags(data.tags, tags, tagsName).then((ok) => ok && loadOptions()),
            onToggle: (off) => void edits.tagsOff(offWords, off, tagsName),
          }}
          tagCount={tagCount}
          text={text}
          codes={{
            isrc: buf.isrc,
            iswc: buf.iswc,
            set: (code, v) => set({ [code]: v }),
            save: () => saveCodes(buf.isrc, buf.iswc),
            clear: (code) => {
              const old = buf[code];
              if (!old.trim() && !(track[code] ?? "").trim()) return;
              set({ [code]: "" });
              const isrc = code === "isrc" ? "" : buf.isrc;
              const iswc = code === "iswc" ? "" : buf.iswc;
              void saves
                .saveWithUndo("codes", translate("Cleared {name}", { name: code.toUpperCase() }), () => setCodes(db, id, { isrc: isrc.trim() || null, iswc: iswc.trim() || null }))
                .then((ok) => ok || set({ [code]: old }));
            },
          }}
          attributes={props.liveAttributes ?? data.attributes}
          check={(checkId, name, done) => void edits.check(checkId, name, done)}
          rise={rise}
          files={{ db, trackId: id, title: track.title, label: nameOf("versions", "Versions"), fill, stemsPlace: stemsPlace(), stamp: data, edit: saves.saveWithUndo, notice,
            shownId: () => shownId.current, zoneOpen: zoneOpen("files"), openZones: () => setZones(Object.fromEntries(ALL_ZONES.map((z) => [z, true]))) }}
        />
        {notesItem?.enabled !== false && (
          <section className="card-notes card-rise" style={rise(RISE_STEPS)}>
            <FieldRow label={notes.name} align="start" field="notes" copyValue={notes.value} onCopy={() => void copyText(notes.value, notes.name, notice)} onClear={notes.onClear}>
              <AutoText value={notes.value} onChange={notes.onChange} onBlur={notes.onBlur} placeholder={notes.placeholder} label={notes.name} minHeight={52} collapseKey={id} query={query}
                corner={<CopyButton value={notes.value} label={notes.name} notice={notice} variant="ghost" />} />
            </FieldRow>
          </section>
        )}
        {props.onDelete && !fill && (
          <button type="button" className="card-delete" onClick={() => props.onDelete?.(id)}>
            {translate("Delete track")}
          </button>
        )}
      </div>
    </aside>
  );

  function saveCodes(isrcText: string, iswcText: string) {
    const isrc = isrcText.trim();
    const iswc = iswcText.trim();
    const isrcChanged = isrc !== (track.isrc ?? "").trim();
    const iswcChanged = iswc !== (track.iswc ?? "").trim();
    if (!isrcChanged && !iswcChanged) return;
    const name = isrcChanged && iswcChanged ? translate("{a} and {b}", { a: "ISRC", b: "ISWC" }) : isrcChanged ? "ISRC" : "ISWC";
    void saves.saveWithUndo("codes", translate("Changed {name}", { name }), () => setCodes(db, id, { isrc: isrc || null, iswc: iswc || null }));
  }
}
