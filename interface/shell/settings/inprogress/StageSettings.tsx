// The stages editor of the In progress tab: reorder by dragging, colour, rename, delete with
// a confirmation when cards would move and a destructive undo, ready-made names and an add
// box. Every write reloads the stages and tells the main window, which redraws the board.

import { useEffect, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import {
  addStage,
  deleteStage,
  loadStages,
  renameStage,
  reorderStages,
  restoreStage,
  setStageColour,
  stageColourVars,
  stageCounts,
  stageNameProblem,
  stageNameSuggestions,
  type DeletedStage,
  type Stage,
} from "../../../catalogue/board";
import type { ScheduleUndo } from "../../../catalogue/changes";
import { movedOrder, useRowDrag } from "../../../catalogue/worksections";
import type { Database } from "../../host";
import { isTypingTarget } from "../../shortcuts";
import { dragRowClass, RowGrip } from "./RowGrip";
import { translate, translatePlural } from "../../texts";
import { ColourPanel } from "./ColourPanel";
import { makeGuard, newestOnly } from "./guard";

export interface EditorProps {
  db: Database;
  dataVersion: number;
  onChanged(): void;
  onScheduleUndo: ScheduleUndo;
  onFlash(text: string): void;
}

const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

// The stage that receives a deleted stage's cards: the one before it, or the second for the first.
export function neighbourOf(stages: readonly Stage[], id: string): Stage | null {
  const i = stages.findIndex((s) => s.id === id);
  if (i < 0 || stages.length < 2) return null;
  return i === 0 ? stages[1] : stages[i - 1];
}

export function StageSettings(props: EditorProps) {
  const { db } = props;
  const live = useRef(props);
  live.current = props;
  const [stages, setStages] = useState<Stage[]>([]);
  const [counts, setCounts] = useState<Map<string, number>>(new Map());
  const [confirming, setConfirming] = useState<string | null>(null);
  const [addText, setAddText] = useState("");
  const [addError, setAddError] = useState<string | null>(null);
  const [rowError, setRowError] = useState<{ stage: string; text: string } | null>(null);
  const [colourFor, setColourFor] = useState<{ id: string; anchor: HTMLElement } | null>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const newest = useMemo(newestOnly, []);

  const read = async () => {
    const s = await loadStages(db);
    return { stages: s, counts: await stageCounts(db, s) };
  };
  const reload = () =>
    newest(read, (r) => {
      setStages(r.stages);
      setCounts(r.counts);
    });
  const guard = makeGuard(reload, (t) => live.current.onFlash(t));
  const after = async () => {
    await reload().catch((e) => console.warn("in progress settings: reading the stages —", e));
    live.current.onChanged();
  };
  const write = async (run: () => Promise<unknown>) => {
    const ok = await guard.write(run);
    if (ok) await after();
    return ok;
  };

  useEffect(() => {
    reload().catch((e) => console.warn("in progress settings: reading the stages —", e));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [db, props.dataVersion]);

  // The confirmation closes itself once there is no neighbour to take the cards.
  useEffect(() => {
    if (confirming && !neighbourOf(stages, confirming)) setConfirming(null);
  }, [stages, confirming]);
  // Listening from the commit itself: an Escape pressed as soon as the question shows closes it.
  useLayoutEffect(() => {
    if (!confirming) return;
    const key = (e: KeyboardEvent) => {
      if (e.key === "Escape" && !isTypingTarget(e.target)) {
        e.preventDefault();
        setConfirming(null);
      }
    };
    document.addEventListener("keydown", key);
    return () => document.removeEventListener("keydown", key);
  }, [confirming]);

  const { drag, onPointerDown } = useRowDrag(listRef, (from, to) => {
    const order = movedOrder(
      stages.map((s) => s.id),
      from,
      to,
    );
    setStages((now) => order.map((id) => now.find((s) => s.id === id)).filter((s): s is Stage => Boolean(s)));
    void write(() => reorderStages(db, order));
  });

  const rename = async (stage: Stage, text: string): Promise<void> => {
    const problem = stageNameProblem(stages, text, stage.id);
    if (problem !== null) {
      if (problem) setRowError({ stage: stage.id, text: problem });
      return;
    }
    if (text.trim() === stage.name) return;
    let answer: string = "gone";
    const ok = await write(async () => {
      answer = await renameStage(db, stage.id, text);
    });
    if (ok && answer === "taken") setRowError({ stage: stage.id, text: translate("There is already a stage called {name}.", { name: text.trim() }) });
  };

  const remove = async (record: DeletedStage) => {
    const name = record.stage.name;
    const msg = translate("Deleted the stage “{name}”", { name });
    let back = name;
    let current = record;
    live.current.onScheduleUndo(
      msg,
      async () => {
        back = await guard.undoWrite(() => restoreStage(db, current));
        await after();
      },
      "destructive",
      {
        redo: async () => {
          const again = await guard.undoWrite(() => deleteStage(db, current.stage.id));
          if (again) current = again;
          await after();
        },
        undoText: () =>
          back !== name ? translate("Undone: the stage “{name}” is back as “{back}”.", { name, back }) : translate("Undone: {what}.", { what: msg }),
      },
    );
  };

  const deleteNow = async (id: string) => {
    setConfirming(null);
    let record: DeletedStage | null = null;
    const ok = await write(async () => {
      record = await deleteStage(db, id);
    });
    if (ok && record) await remove(record);
  };

  const askDelete = async (stage: Stage) => {
    let fresh: Awaited<ReturnType<typeof read>>;
    try {
      fresh = await read();
    } catch (e) {
      console.warn("in progress settings: reading the stages —", e);
      return;
    }
    setStages(fresh.stages);
    setCounts(fresh.counts);
    if (!fresh.stages.some((s) => s.id === stage.id)) return;
    if ((fresh.counts.get(stage.id) ?? 0) > 0) setConfirming(stage.id);
    else await deleteNow(stage.id);
  };

  const add = async (text: string) => {
    const problem = stageNameProblem(stages, text);
    if (problem !== null) {
      setAddError(problem || null);
      return;
    }
    let answer = "empty" as Awaited<ReturnType<typeof addStage>>;
    const ok = await write(async () => {
      answer = await addStage(db, text);
    });
    if (!ok) return;
    if (answer === "taken") setAddError(translate("There is already a stage called {name}.", { name: text.trim() }));
    else if (typeof answer === "object") {
      setAddText("");
      setAddError(null);
    }
  };

  const only = stages.length === 1;
  return (
    <section className="ip-block ip-stages" aria-labelledby="ip-stages-head">
      <div className="ip-head">
        <h3 id="ip-stages-head">{translate("Stages")}</h3>
        <span className="ip-count">{translatePlural(stages.length, "{n} stage", "{n} stages")}</span>
      </div>
      <ul className="ip-rows" ref={listRef}>
        {stages.map((stage) => {
          const n = counts.get(stage.id) ?? 0;
          const neighbour = confirming === stage.id ? neighbourOf(stages, stage.id) : null;
          return (
            <li
              key={stage.id}
              data-row-id={stage.id}
              className={dragRowClass("ip-row", drag, stage.id)}
            >
              <div className="ip-row-main">
                <RowGrip onPointerDown={(e) => onPointerDown(e, stage.id)} />
                <button
                  type="button"
                  className={"ip-colour" + (stage.color > 0 ? "" : " is-none")}
                  style={stageColourVars(stage.color) as CSSProperties | undefined}
                  aria-label={translate("Colour of {stage}", { stage: stage.name })}
                  title={translate("Colour")}
                  onClick={(e) => {
                    const anchor = e.currentTarget;
                    setColourFor((c) => (c?.id === stage.id ? null : { id: stage.id, anchor }));
                  }}
                >
                  <span className="ip-dot" aria-hidden="true" />
                </button>
                <NameBox
                  stored={stage.name}
                  label={translate("Name of {stage}", { stage: stage.name })}
                  onFocus={() => setRowError(null)}
                  onEdit={() => setRowError((e) => (e?.stage === stage.id ? null : e))}
                  onCommit={(text) => rename(stage, text)}
                />
                <span className="ip-tracks">{translatePlural(n, "{n} track", "{n} tracks")}</span>
                <button
                  type="button"
                  className="ip-delete"
                  aria-label={translate("Delete {name}", { name: stage.name })}
                  aria-disabled={only || undefined}
                  title={only ? translate("The board needs at least one stage.") : translate("Delete stage")}
                  onClick={() => !only && void askDelete(stage)}
                >
                  ×
                </button>
              </div>
              {rowError?.stage === stage.id && (
                <p className="ip-problem" role="status">
                  {rowError.text}
                </p>
              )}
              {neighbour && (
                <div className="ip-confirm" data-own-escape="" role="alertdialog" aria-label={translate("Delete stage")}>
                  <p>{translatePlural(n, "{n} track will move to {stage}.", "{n} tracks will move to {stage}.", { stage: neighbour.name })}</p>
                  <p>{translate("Their to-do lists and notes stay with them.")}</p>
                  <div className="ip-confirm-buttons">
                    <button type="button" className="danger" onClick={() => void deleteNow(stage.id)}>
                      {translate("Delete stage")}
                    </button>
                    <button type="button" autoFocus onClick={() => setConfirming(null)}>
                      {translate("Cancel")}
                    </button>
                  </div>
                </div>
              )}
            </li>
          );
        })}
      </ul>
      {colourFor && (
        <ColourPanel
          anchor={colourFor.anchor}
          colour={stages.find((s) => s.id === colourFor.id)?.color ?? 0}
          onClose={() => setColourFor(null)}
          onChoose={(colour) => {
            const { id, anchor } = colourFor;
            setColourFor(null);
            anchor.focus();
            const stage = stages.find((s) => s.id === id);
            if (stage && stage.color !== colour) void write(() => setStageColour(db, id, colour));
          }}
        />
      )}
      <div className="ip-tray" role="group" aria-label={translate("Ready-made stages")}>
        <span className="ip-tray-label">{translate("Ready-made stages")}</span>
        {stageNameSuggestions().map((name) => {
          const used = stages.some((s) => sameName(s.name, name));
          return (
            <button
              key={name}
              type="button"
              className="ip-chip"
              aria-disabled={used || undefined}
              title={used ? translate("Already a stage") : undefined}
              onClick={() => !used && void add(name)}
            >
              {name}
            </button>
          );
        })}
      </div>
      <div className="ip-add">
        <input
          value={addText}
          placeholder={translate("Add stage…")}
          aria-label={translate("Add stage")}
          onFocus={() => setRowError(null)}
          onChange={(e) => {
            setAddText(e.target.value);
            setAddError(null);
          }}
          onKeyDown={(e) => {
            if (e.key === "Enter") {
              e.preventDefault();
              void add(addText);
            }
          }}
        />
        {addError && (
          <p className="ip-problem" role="status">
            {addError}
          </p>
        )}
      </div>
    </section>
  );
}

// A name box: Enter leaves it (committing), Escape puts the stored name back and leaves; the
// box shows the stored name again after every commit.
export function NameBox(props: {
  stored: string;
  label: string;
  inputRef?: (el: HTMLInputElement | null) => void;
  onFocus?: () => void;
  onEdit?: () => void;
  onCommit(text: string): Promise<void> | void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const escaped = useRef(false);
  return (
    <input
      ref={props.inputRef}
      className="ip-name"
      value={draft ?? props.stored}
      aria-label={props.label}
      spellCheck={false}
      onFocus={props.onFocus}
      onChange={(e) => {
        setDraft(e.target.value);
        props.onEdit?.();
      }}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.preventDefault();
          e.currentTarget.blur();
        } else if (e.key === "Escape") {
          e.preventDefault();
          e.stopPropagation();
          escaped.current = true;
          setDraft(null);
          e.currentTarget.blur();
        }
      }}
      onBlur={() => {
        const text = draft;
        if (escaped.current || text === null) {
          escaped.current = false;
          setDraft(null);
          return;
        }
        void Promise.resolve(props.onCommit(text)).finally(() => setDraft(null));
      }}
    />
  );
}
