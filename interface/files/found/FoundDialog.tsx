// "What tunewell found": reads one folder or every music folder, shows what it found in
// groups, lets the user answer, tick, rename and choose, and applies it all in one pass.
// Nothing is written before the main button.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import type { ScheduleUndo } from "../../catalogue/changes";
import { loadLists, type List } from "../../catalogue/lists";
import { Icon } from "../../lib/icons";
import { pickFolder } from "../../services/backups";
import type { Database } from "../../shell/host";
import { confirmOpen, useGuardedClose } from "../../shell/main/confirm";
import { translate, translatePlural } from "../../shell/texts";
import { readCutMessage, readPlaceIndex } from "../disk";
import { findingsForFolder, type Finding } from "../findings";
import { baseName } from "../paths";
import { answersForPlace, applyAnswers, findingForTrack, type PlacePair, type Question } from "../scanmodel";
import { applyFound, type ListChoice } from "./applying";
import { FoundBody } from "./FoundBody";
import { groupView, mainButtonText, shownGroup, subtitle, type FoundGroup } from "./groups";
import type { NoFilesState } from "./FoundRows";
import type { RowAnswer } from "./QuestionRows";
import { readFound, type FoundRead } from "./reading";
import "./found.css";

export interface FoundDialogProps {
  db: Database;
  scope: "all" | "folder";
  path?: string;
  lists?: readonly List[];
  defaultListId?: string | null;
  startGroup?: FoundGroup;
  tickNew?: boolean;
  onClose(): void;
  onChanged(): void;
  onScheduleUndo: ScheduleUndo;
  onFlash(text: string): void;
  onDone?(result: { newIds: string[]; linked: number }): void;
}

export interface PairState {
  to: string | null;
  word: string;
  collapsed: boolean;
}

type Phase = "reading" | "error" | "shown" | "applying";

const FOCUSABLE = 'button, a[href], input, textarea, select, [tabindex]:not([tabindex="-1"])';

export function FoundDialog(props: FoundDialogProps) {
  const { db, scope } = props;
  const [phase, setPhase] = useState<Phase>("reading");
  const [progress, setProgress] = useState("");
  const [failure, setFailure] = useState<string | null>(null);
  const [read, setRead] = useState<FoundRead | null>(null);
  const [qa, setQa] = useState<Record<string, RowAnswer>>({});
  const [pairAns, setPairAns] = useState<Record<string, PairState>>({});
  const [pairings, setPairings] = useState<Record<string, (string | null)[]>>({});
  const [fresh, setFresh] = useState<FoundRead["answers"]["fresh"]>({});
  const [chosen, setChosen] = useState<Record<string, Finding>>({});
  const [noFiles, setNoFiles] = useState<Record<string, NoFilesState>>({});
  const [choosing, setChoosing] = useState<{ id: string; reading: boolean } | null>(null);
  const [lists, setLists] = useState<readonly List[] | null>(props.lists ?? null);
  const [list, setList] = useState<ListChoice>({ listId: props.defaultListId ?? null });
  const [stage, setStage] = useState<"catalog" | "in_progress">("catalog");
  const [picked, setPicked] = useState<FoundGroup | null>(props.startGroup ?? null);
  const [applying, setApplying] = useState<{ done: number; total: number } | null>(null);
  const box = useRef<HTMLDivElement>(null);
  const open = useRef(true);
  const readingId = useRef(0);
  const escapeRef = useRef<() => boolean>(() => false);

  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
      readingId.current++;
    };
  }, []);

  useEffect(() => {
    if (props.lists) return;
    loadLists(db)
      .then((l) => open.current && setLists(l))
      .catch(() => open.current && setLists([]));
  }, [db, props.lists]);

  const startReading = useCallback(() => {
    const id = ++readingId.current;
    const current = () => open.current && readingId.current === id;
    setPhase("reading");
    setFailure(null);
    readFound({ db, scope, path: props.path, tickNew: props.tickNew }, (t) => current() && setProgress(t), current)
      .then((r) => {
        if (!r || !current()) return;
        setRead(r);
        setFresh(r.answers.fresh);
        setQa({});
        setPairAns({});
        setPairings({});
        setChosen({});
        setNoFiles({});
        setProgress("");
        setPhase("shown");
      })
      .catch((e: unknown) => {
        if (!current()) return;
        setProgress("");
        setFailure(e instanceof Error ? e.message : translate("Couldn’t read the folder. Check the drive is connected, then try again."));
        setPhase("error");
      });
    // The props of one opening never change.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    startReading();
    box.current?.focus();
  }, [startReading]);

  const answerTexts = useMemo(() => {
    const out: Record<string, string> = {};
    for (const [k, v] of Object.entries(qa)) out[k] = v.answer;
    return out;
  }, [qa]);
  const pairAnswerTexts = useMemo(() => {
    const out: Record<string, string | null> = {};
    for (const [k, v] of Object.entries(pairAns)) out[k] = v.to;
    return out;
  }, [pairAns]);

  const plan = useMemo(
    () => (read ? applyAnswers(read.model, { questions: answerTexts, fresh, chosen }, (p) => read.sizes.get(p) ?? 0) : null),
    [read, answerTexts, fresh, chosen],
  );
  const view = useMemo(
    () => (read && plan ? groupView(read.model, read.pairs, answerTexts, pairAnswerTexts, pairings, plan) : null),
    [read, plan, answerTexts, pairAnswerTexts, pairings],
  );

  const busy = phase === "applying";
  const dirty = useMemo(() => {
    if (Object.keys(qa).length > 0 || Object.keys(pairAns).length > 0 || Object.keys(chosen).length > 0) return true;
    if (!read) return false;
    const first = read.answers.fresh;
    return Object.entries(fresh).some(([id, f]) => first[id]?.on !== f.on || first[id]?.title !== f.title);
  }, [qa, pairAns, chosen, fresh, read]);

  const guard = useGuardedClose({
    onClose: props.onClose,
    dirty,
    busy,
    title: translate("Leave without saving?"),
    message: translate("Your answers, ticks and the names you fixed here are lost."),
    note: translate("Your catalog and your files are not changed."),
    confirmLabel: translate("Leave"),
    cancelLabel: translate("Keep choosing"),
  });

  // ---- answers ----
  const onAnswer = useCallback(
    (q: Question, answer: string, word: string) => {
      if (busy) return;
      setQa((s) => ({ ...s, [q.key]: { answer, word, collapsed: false } }));
      if (q.kind === "unnamed" && answer === "add" && q.trackId === undefined) {
        setFresh((f) => (f[q.findingId] ? { ...f, [q.findingId]: { ...f[q.findingId], on: true } } : f));
      }
    },
    [busy],
  );
  const onChangeAnswer = useCallback(
    (q: Question) => {
      if (busy) return;
      setQa((s) => {
        const next = { ...s };
        delete next[q.key];
        return next;
      });
    },
    [busy],
  );
  const onCollapse = useCallback((key: string) => {
    if (!open.current) return;
    setQa((s) => (s[key] && !s[key].collapsed ? { ...s, [key]: { ...s[key], collapsed: true } } : s));
    setPairAns((s) => (s[key] && !s[key].collapsed ? { ...s, [key]: { ...s[key], collapsed: true } } : s));
  }, []);
  const onPairAnswer = useCallback(
    (pair: PlacePair, to: string | null, word: string) => {
      if (busy || !read) return;
      setPairAns((s) => ({ ...s, [pair.key]: { to, word, collapsed: false } }));
      if (to !== null) {
        const place = read.places.find((p) => p.id === to);
        if (!place) return;
        const given = answersForPlace(read.model, pair, place.path);
        setQa((s) => {
          const next = { ...s };
          for (const [k, a] of Object.entries(given)) next[k] = { answer: a, word: translate("This folder is linked."), collapsed: true };
          return next;
        });
      }
    },
    [busy, read],
  );
  const onPairChange = useCallback(
    (pair: PlacePair) => {
      if (busy) return;
      setPairAns((s) => {
        const next = { ...s };
        delete next[pair.key];
        return next;
      });
      setQa((s) => {
        const next = { ...s };
        for (const k of pair.questions) delete next[k];
        return next;
      });
    },
    [busy],
  );
  const onEditPairing = useCallback(
    (q: Question, render: number, value: string | null) => {
      if (busy || q.kind !== "pairs") return;
      setPairings((s) => {
        const current = [...(s[q.key] ?? q.proposed)];
        current[render] = value;
        return { ...s, [q.key]: current };
      });
    },
    [busy],
  );

  // ---- No files: one folder choice at a time ----
  const chooseFolder = useCallback(
    async (trackId: string) => {
      if (busy || choosing !== null || !read) return;
      const track = read.catalog.find((t) => t.id === trackId);
      if (!track) return;
      const title = track.title.trim();
      let folder: string | null;
      setChoosing({ id: trackId, reading: false });
      try {
        folder = await pickFolder(title ? translate("Choose the folder for {title}", { title }) : translate("Choose the folder for this track"));
      } catch {
        if (open.current) setChoosing(null);
        props.onFlash(translate("Couldn’t open the folder window. Try again."));
        return;
      }
      if (!open.current) return;
      if (!folder) return setChoosing(null);
      setChoosing({ id: trackId, reading: true });
      try {
        const index = await readPlaceIndex(folder);
        if (!open.current) return;
        const scan = findingsForFolder(index, read.indexes);
        const found = findingForTrack(scan, track).finding;
        if (found) {
          setChosen((c) => ({ ...c, [trackId]: found }));
          setNoFiles((n) => ({ ...n, [trackId]: {} }));
          return;
        }
        setChosen((c) => {
          const next = { ...c };
          delete next[trackId];
          return next;
        });
        const name = baseName(folder);
        let state: NoFilesState;
        if (scan.findings.length === 1) {
          const other = scan.findings[0].title;
          state = {
            candidate: scan.findings[0],
            note: title
              ? translate("This folder is “{other}”, not “{title}”. Link its files to this track?", { other, title })
              : translate("This folder is “{other}”, not “this track”. Link its files to this track?", { other }),
          };
        } else if (scan.findings.length > 1) {
          const n = scan.findings.length;
          state = { note: translate("“{name}” holds {tracks}. Choose this track’s own folder in it.", { name, tracks: `${n} ${translatePlural(n, "track", "tracks")}` }) };
        } else state = { note: translate("No audio files of this track in “{name}”.", { name }) };
        setNoFiles((s) => ({ ...s, [trackId]: state }));
      } catch (e) {
        if (open.current) props.onFlash(readCutMessage(e) ?? translate("Couldn’t read “{name}”. Check the drive is connected, then try again.", { name: baseName(folder) }));
      } finally {
        if (open.current) setChoosing(null);
      }
    },
    [busy, choosing, read, props],
  );
  const linkCandidate = useCallback((trackId: string) => {
    setNoFiles((s) => {
      const candidate = s[trackId]?.candidate;
      if (candidate) setChosen((c) => ({ ...c, [trackId]: candidate }));
      return { ...s, [trackId]: {} };
    });
  }, []);

  // ---- applying ----
  const hasWork = plan !== null && plan.link.length + plan.add.length + plan.more.length > 0;
  const apply = async () => {
    if (busy || !read || !plan || !hasWork) return;
    setPhase("applying");
    setApplying({ done: 0, total: plan.link.length + plan.add.length + plan.more.length });
    try {
      await applyFound({
        db,
        scope,
        tickNew: props.tickNew,
        plan,
        catalog: read.catalog,
        questions: read.model.questions,
        answers: answerTexts,
        pairs: read.pairs,
        pairAnswers: pairAnswerTexts,
        list,
        stage,
        onProgress: (done, total) => open.current && setApplying({ done, total }),
        onScheduleUndo: props.onScheduleUndo,
        onChanged: props.onChanged,
        onDone: props.onDone,
        onFlash: props.onFlash,
      });
    } finally {
      props.onClose();
    }
  };

  const buttonText = mainButtonText({
    applying: busy ? applying : null,
    plan: phase === "shown" || phase === "applying" ? plan : null,
    scope,
    newQuestions: view?.newQuestions.length ?? 0,
  });

  // ---- keys ----
  const onKeyDown = (e: KeyboardEvent) => {
    if (confirmOpen()) return;
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      if (escapeRef.current()) return;
      if (!busy) void guard.requestClose();
    } else if (e.key === "Tab") {
      const el = box.current;
      if (!el) return;
      e.preventDefault();
      const items = [...el.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((x) => !(x as HTMLButtonElement).disabled);
      if (items.length === 0) return;
      const at = items.indexOf(document.activeElement as HTMLElement);
      const next = e.shiftKey ? (at <= 0 ? items[items.length - 1] : items[at - 1]) : at < 0 || at === items.length - 1 ? items[0] : items[at + 1];
      next.focus();
    }
  };

  // Tab from outside the dialog comes into it.
  useLayoutEffect(() => {
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== "Tab" || confirmOpen()) return;
      const el = box.current;
      if (!el || el.contains(document.activeElement)) return;
      e.preventDefault();
      const items = [...el.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((x) => !(x as HTMLButtonElement).disabled);
      (e.shiftKey ? items[items.length - 1] : items[0])?.focus();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const group = view ? shownGroup(picked, view) : null;
  const status = busy ? buttonText : phase === "reading" ? progress : "";

  return (
    <div className="found-scrim" {...guard.scrimProps}>
      <div
        ref={box}
        className={`found-dialog${guard.nudging ? " is-shaking" : ""}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby="found-title"
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        <header className="found-head">
          <div>
            <h2 id="found-title">{translate("What tunewell found")}</h2>
            <div className="found-sub">{phase === "reading" ? progress : phase === "error" ? "" : subtitle(scope, props.path)}</div>
          </div>
          <button type="button" className="found-close" aria-label={translate("Close")} title={translate("Close")} disabled={busy} onClick={() => void guard.requestClose()}>
            <Icon name="close" />
          </button>
        </header>
        <div className="found-main">
          {phase === "reading" && (
            <div className="found-progress">
              <p>{progress}</p>
              <div className="found-indeterminate" />
            </div>
          )}
          {phase === "error" && (
            <div className="found-failure">
              <p>{failure}</p>
              <button
                type="button"
                className="btn-accent"
                onClick={() => {
                  setProgress(translate("Reading…"));
                  startReading();
                }}
              >
                {translate("Try again")}
              </button>
            </div>
          )}
          {read && view && (phase === "shown" || phase === "applying") && (
            <FoundBody
              read={read}
              view={view}
              plan={plan!}
              group={group}
              scope={scope}
              busy={busy}
              qa={qa}
              pairAns={pairAns}
              pairings={pairings}
              fresh={fresh}
              chosen={chosen}
              noFiles={noFiles}
              choosing={choosing}
              lists={lists ?? []}
              list={list}
              stage={stage}
              escapeRef={escapeRef}
              onPick={setPicked}
              onAnswer={onAnswer}
              onChangeAnswer={onChangeAnswer}
              onCollapse={onCollapse}
              onPairAnswer={onPairAnswer}
              onPairChange={onPairChange}
              onEditPairing={onEditPairing}
              onFresh={(id, patch) => !busy && setFresh((f) => ({ ...f, [id]: { ...f[id], ...patch } }))}
              onAllFresh={(on) => !busy && setFresh((f) => Object.fromEntries(Object.entries(f).map(([k, v]) => [k, { ...v, on }])))}
              onChoose={(id) => void chooseFolder(id)}
              onLinkCandidate={linkCandidate}
              onList={setList}
              onStage={setStage}
              onFlash={props.onFlash}
            />
          )}
        </div>
        <footer className="found-foot">
          <span className="found-foot-note">{translate("Nothing changes on your drives.")}</span>
          <button type="button" className="btn-quiet" disabled={busy} onClick={() => void guard.requestClose()}>
            {translate("Cancel")}
          </button>
          <button type="button" className="btn-accent found-main-btn" disabled={phase !== "shown" || !hasWork} onClick={() => void apply()}>
            {busy && applying && applying.total > 0 && <span className="found-bar" style={{ width: `${(100 * applying.done) / applying.total}%` }} />}
            <span className="found-main-text">{buttonText}</span>
          </button>
        </footer>
        <div className="found-status" role="status" aria-live="polite">
          {status}
        </div>
      </div>
    </div>
  );
}
