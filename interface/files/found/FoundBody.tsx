// The found dialog's two panes once read: the tabs with their counts and the lines below
// them, and the rows of the group shown with its hint, its "Show more" button and, for new
// tracks, the list and stage menus.

import { useEffect, useMemo, useRef, useState, type MutableRefObject, type ReactNode } from "react";
import type { List } from "../../catalogue/lists";
import { translate } from "../../shell/texts";
import type { Finding } from "../findings";
import type { ApplyResult, PlacePair, Question } from "../scanmodel";
import type { ListChoice } from "./applying";
import type { PairState } from "./FoundDialog";
import { FreshRow, NoFilesRow, NotMusicRows, ReadyRow, type NoFilesState } from "./FoundRows";
import { emptyText, groupLimits, type FoundGroup, type GroupView } from "./groups";
import { checkGroupLabel } from "./words";
import { PairRow, QuestionRow, type RowAnswer, type RowContext } from "./QuestionRows";
import type { FoundRead } from "./reading";
import { formatCount } from "./words";

const RISE_MS = 32;
const RISE_STEPS = 12;
const TAB_MS = 90;

export interface FoundBodyProps {
  read: FoundRead;
  view: GroupView;
  plan: ApplyResult;
  group: FoundGroup | null;
  scope: "all" | "folder";
  busy: boolean;
  qa: Record<string, RowAnswer>;
  pairAns: Record<string, PairState>;
  pairings: Record<string, (string | null)[]>;
  fresh: FoundRead["answers"]["fresh"];
  chosen: Record<string, Finding>;
  noFiles: Record<string, NoFilesState>;
  // The track whose folder is being chosen, and whether it is being read yet.
  choosing: { id: string; reading: boolean } | null;
  lists: readonly List[];
  list: ListChoice;
  stage: "catalog" | "in_progress";
  // Set by the body: closes its own open field or menu, answering whether it did.
  escapeRef: MutableRefObject<() => boolean>;
  onPick(g: FoundGroup): void;
  onAnswer(q: Question, answer: string, word: string): void;
  onChangeAnswer(q: Question): void;
  onCollapse(key: string): void;
  onPairAnswer(p: PlacePair, to: string | null, word: string): void;
  onPairChange(p: PlacePair): void;
  onEditPairing(q: Question, render: number, value: string | null): void;
  onFresh(id: string, patch: Partial<{ on: boolean; title: string }>): void;
  onAllFresh(on: boolean): void;
  onChoose(trackId: string): void;
  onLinkCandidate(trackId: string): void;
  onList(l: ListChoice): void;
  onStage(s: "catalog" | "in_progress"): void;
  onFlash(t: string): void;
}

const TAB_LABEL: Record<Exclude<FoundGroup, "notmusic">, () => string> = {
  ready: () => translate("Ready"),
  check: checkGroupLabel,
  new: () => translate("New tracks"),
  norender: () => translate("No render"),
  none: () => translate("No files"),
};

function dotOf(g: FoundGroup, view: GroupView): string | null {
  if (g === "ready") return "ok";
  if (g === "check" && view.counts.check > 0) return "asking";
  if (g === "new") return "new";
  return null;
}

export function FoundBody(props: FoundBodyProps) {
  const { read, view, group, busy } = props;
  const { model } = read;
  const [opened, setOpened] = useState<Set<FoundGroup>>(new Set());
  const [menu, setMenu] = useState<"list" | "stage" | null>(null);
  const [naming, setNaming] = useState<string | null>(null);
  const pane = useRef<HTMLDivElement>(null);

  props.escapeRef.current = () => {
    if (naming !== null) {
      setNaming(null);
      return true;
    }
    if (menu !== null) {
      setMenu(null);
      return true;
    }
    return false;
  };

  // A click elsewhere in the dialog closes an open menu.
  useEffect(() => {
    if (menu === null) return;
    const close = (e: MouseEvent) => {
      if (!(e.target instanceof Element) || !e.target.closest(".found-menu")) setMenu(null);
    };
    document.addEventListener("mousedown", close);
    return () => document.removeEventListener("mousedown", close);
  }, [menu]);

  const context: RowContext = useMemo(() => {
    const byId = new Map(read.catalog.map((t) => [t.id, t]));
    return { busy, places: read.places, trackOf: (id: string) => byId.get(id) };
  }, [busy, read]);

  const limit = (g: Exclude<FoundGroup, "notmusic">, n: number) => (opened.has(g) ? n : Math.min(n, groupLimits[g]));
  const more = (g: Exclude<FoundGroup, "notmusic">, total: number) =>
    total > limit(g, total) && (
      <button type="button" className="found-more" disabled={busy} onClick={() => setOpened((s) => new Set(s).add(g))}>
        {translate("Show {n} more tracks", { n: formatCount(total - limit(g, total)) })}
      </button>
    );
  const rise = (i: number) => ({ animationDelay: `${Math.min(i, RISE_STEPS) * RISE_MS}ms` });

  const linkedFiles = (trackId: string) => props.plan.link.find((l) => l.trackId === trackId)?.files;
  const addedFiles = (findingId: string) => props.plan.add.find((a) => a.findingId === findingId)?.files;

  const question = (q: Question, inNewTrack = false) => (
    <QuestionRow
      key={q.key}
      question={q}
      state={props.qa[q.key]}
      context={context}
      inNewTrack={inNewTrack}
      pairing={props.pairings[q.key]}
      onAnswer={props.onAnswer}
      onChange={props.onChangeAnswer}
      onCollapse={props.onCollapse}
      onEditPairing={props.onEditPairing}
    />
  );

  const unnamedOf = new Map<string, Question>();
  for (const q of model.questions) if (q.kind === "unnamed" && q.trackId === undefined) unnamedOf.set(q.findingId, q);

  const freshRow = (f: Finding, i: number) => (
    <div key={f.id} className="found-rise" style={rise(i)}>
      <FreshRow
        finding={f}
        files={addedFiles(f.id) ?? f.files}
        entry={props.fresh[f.id] ?? { on: false, title: f.title }}
        busy={busy}
        onTick={(on) => props.onFresh(f.id, { on })}
        onName={(title) => props.onFresh(f.id, { title })}
        onFlash={props.onFlash}
      >
        {unnamedOf.has(f.id) && question(unnamedOf.get(f.id)!, true)}
      </FreshRow>
    </div>
  );

  let rows: ReactNode = null;
  let title = "";
  let hint = "";
  if (group === "ready") {
    title = translate("Ready");
    hint = translate("Tracks of your catalog, with what tunewell found for each.");
    const shown = model.ready.slice(0, limit("ready", model.ready.length));
    rows = (
      <>
        {shown.map((r, i) => (
          <div key={r.trackId} className="found-rise" style={rise(i)}>
            <ReadyRow title={context.trackOf(r.trackId)?.title ?? ""} finding={r.finding} files={linkedFiles(r.trackId) ?? r.finding.files} busy={busy} onFlash={props.onFlash} />
          </div>
        ))}
        {more("ready", model.ready.length)}
      </>
    );
  } else if (group === "check") {
    title = checkGroupLabel();
    hint = translate("tunewell is not sure about these. Nothing is added until you answer.");
    const total = view.checkQuestions.length;
    rows = (
      <>
        {view.checkPairs.map((p) => (
          <PairRow
            key={p.key}
            pair={p}
            state={props.pairAns[p.key]}
            places={read.places}
            crumbPlaces={read.places}
            busy={busy}
            onAnswer={props.onPairAnswer}
            onChange={props.onPairChange}
            onCollapse={props.onCollapse}
          />
        ))}
        {view.checkQuestions.slice(0, limit("check", total)).map((q) => question(q))}
        {more("check", total)}
      </>
    );
  } else if (group === "new") {
    title = translate("New tracks");
    hint = read.ticked ? translate("Not in your catalog yet. Ticked ones are added.") : translate("Not in your catalog yet. Tick the ones to add.");
    const tracks = view.newTracks;
    const allOn = tracks.length > 0 && tracks.every((f) => props.fresh[f.id]?.on);
    rows = (
      <>
        <div className="found-newhead">
          <span>{translate("Add to")}</span>
          <ListMenu {...props} open={menu === "list"} setOpen={(o) => setMenu(o ? "list" : null)} naming={naming} setNaming={setNaming} />
          <span>{translate("as")}</span>
          <StageMenu stage={props.stage} busy={busy} open={menu === "stage"} setOpen={(o) => setMenu(o ? "stage" : null)} onStage={props.onStage} />
          {tracks.length > 0 && (
            <button type="button" className="found-link" disabled={busy} onClick={() => props.onAllFresh(!allOn)}>
              {allOn ? translate("Clear") : translate("All")}
            </button>
          )}
        </div>
        {view.newQuestions.map((q) => question(q))}
        {tracks.slice(0, limit("new", tracks.length)).map(freshRow)}
        {more("new", tracks.length)}
      </>
    );
  } else if (group === "norender") {
    title = translate("No render");
    hint = translate("Projects with no render beside them. Tick one to add it as a track with its project only.");
    rows = (
      <>
        {model.drafts.slice(0, limit("norender", model.drafts.length)).map(freshRow)}
        {more("norender", model.drafts.length)}
      </>
    );
  } else if (group === "none") {
    title = translate("No files");
    hint = translate("tunewell found no files with these names. Choose a folder, or drop it on the track’s card.");
    rows = (
      <>
        {model.none.slice(0, limit("none", model.none.length)).map((id, i) => {
          const t = context.trackOf(id);
          return (
            <div key={id} className="found-rise" style={rise(i)}>
              <NoFilesRow
                title={t?.title ?? ""}
                catalogNo={t?.catalogNo}
                year={t?.year}
                chosen={props.chosen[id]}
                state={props.noFiles[id]}
                reading={props.choosing?.id === id && props.choosing.reading}
                waiting={props.choosing !== null}
                busy={busy}
                onChoose={() => props.onChoose(id)}
                onLink={() => props.onLinkCandidate(id)}
              />
            </div>
          );
        })}
        {more("none", model.none.length)}
      </>
    );
  } else if (group === "notmusic") {
    title = translate("Not music");
    hint = translate("These files are in the folder, but they are not tracks. tunewell leaves them out.");
    rows = <NotMusicRows notMusic={model.notMusic} duplicates={model.duplicates} skipped={read.skipped} places={read.places} />;
  }

  const off = read.off;
  return (
    <div className="found-panes">
      <nav className="found-tabs" aria-label={translate("Groups")}>
        {view.tabs.map((g, i) => (
          <button
            key={g}
            type="button"
            className={`found-tab${group === g ? " is-on" : ""}`}
            aria-current={group === g ? "true" : undefined}
            style={{ animationDelay: `${i * TAB_MS}ms` }}
            disabled={busy}
            onClick={() => props.onPick(g)}
          >
            {dotOf(g, view) && <span className={`found-dot is-${dotOf(g, view)}`} aria-hidden="true" />}
            <span>{TAB_LABEL[g]()}</span>
            <span className="found-count">{formatCount(view.counts[g])}</span>
          </button>
        ))}
        <div className="found-lines">
          {model.linked > 0 && <p>{translate("Already linked: {n}", { n: formatCount(model.linked) })}</p>}
          {off.length === 1 && <p>{translate("{names} is not connected.", { names: off[0] })}</p>}
          {off.length > 1 && <p>{translate("{names} are not connected.", { names: off.join(", ") })}</p>}
          {view.notMusic > 0 && (
            <p>
              {view.notMusic === 1 ? translate("1 file is not music.") : translate("{n} files are not music.", { n: formatCount(view.notMusic) })}{" "}
              <button type="button" className="found-link" disabled={busy} onClick={() => props.onPick("notmusic")}>
                {translate("Why?")}
              </button>
            </p>
          )}
        </div>
      </nav>
      <div className="found-pane" ref={pane}>
        {view.tabs.length === 0 && group !== "notmusic" ? (
          <p className="found-empty">{emptyText(props.scope, model.linked)}</p>
        ) : (
          <>
            <h3 className="found-group-title">{title}</h3>
            <p className="found-hint">{hint}</p>
            {rows}
          </>
        )}
      </div>
    </div>
  );
}

function ListMenu(
  props: FoundBodyProps & { open: boolean; setOpen(o: boolean): void; naming: string | null; setNaming(n: string | null): void },
) {
  const { lists, list, busy, naming, setNaming } = props;
  const pending = "newName" in list ? list.newName : null;
  const chosen = "listId" in list ? lists.find((l) => l.id === list.listId) : undefined;
  const label = pending ?? chosen?.name ?? translate("Unfiled");
  const take = (text: string) => {
    const name = text.trim();
    setNaming(null);
    if (name === "") return;
    const same = lists.find((l) => l.name.trim().toLowerCase() === name.toLowerCase());
    props.onList(same ? { listId: same.id } : { newName: name });
  };
  if (naming !== null) {
    return (
      <input
        autoFocus
        className="found-list-name"
        placeholder={translate("Name the new list")}
        aria-label={translate("Name for the new list")}
        value={naming}
        disabled={busy}
        onChange={(e) => setNaming(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Enter") {
            e.preventDefault();
            take(naming);
          }
        }}
        onBlur={(e) => {
          // Escape clears the field first; a blur after that takes nothing.
          if (e.currentTarget.isConnected) take(e.currentTarget.value);
        }}
      />
    );
  }
  return (
    <span className="found-menu">
      <button type="button" className="found-menu-btn" aria-haspopup="menu" aria-expanded={props.open} disabled={busy} onClick={() => props.setOpen(!props.open)}>
        {label}
        {pending !== null && <span className="found-new-mark">{translate("new")}</span>}
      </button>
      {props.open && (
        <div role="menu" className="found-menu-list">
          <button type="button" role="menuitem" onClick={() => (props.onList({ listId: null }), props.setOpen(false))}>
            {translate("Unfiled")}
          </button>
          {lists.map((l) => (
            <button key={l.id} type="button" role="menuitem" onClick={() => (props.onList({ listId: l.id }), props.setOpen(false))}>
              {l.name}
            </button>
          ))}
          <button
            type="button"
            role="menuitem"
            onClick={() => {
              props.setOpen(false);
              setNaming(pending ?? "");
            }}
          >
            {translate("New list…")}
          </button>
        </div>
      )}
    </span>
  );
}

function StageMenu({ stage, busy, open, setOpen, onStage }: { stage: "catalog" | "in_progress"; busy: boolean; open: boolean; setOpen(o: boolean): void; onStage(s: "catalog" | "in_progress"): void }) {
  const label = (s: "catalog" | "in_progress") => (s === "catalog" ? translate("Ready") : translate("In progress"));
  return (
    <span className="found-menu">
      <button type="button" className="found-menu-btn" aria-haspopup="menu" aria-expanded={open} disabled={busy} onClick={() => setOpen(!open)}>
        {label(stage)}
      </button>
      {open && (
        <div role="menu" className="found-menu-list">
          {(["catalog", "in_progress"] as const).map((s) => (
            <button key={s} type="button" role="menuitemradio" aria-checked={stage === s} onClick={() => (onStage(s), setOpen(false))}>
              {label(s)}
            </button>
          ))}
        </div>
      )}
    </span>
  );
}

