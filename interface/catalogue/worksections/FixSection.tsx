// The card's "Fix notes" section: remarks pinned to a time in the track, each with a tick,
// a button that plays the track from its time, and a text box; the time becomes editable
// while the row is being edited. Every change runs through the card's edit rule.

import { useRef, useState, type FocusEvent } from "react";
import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { useContextMenu } from "../menus";
import { addFixNote, deleteFixNote, formatDuration, parseFixTime, updateFixNote, type FixNote } from "../todos";
import { GrowingBox } from "./GrowingBox";
import { playFromTime, playMessage, useWorkPlayer, type PlayDeps, type PlayerState } from "./player";
import type { EditRule } from "./TodoSection";
import { Zone } from "./Zone";

export interface FixSectionProps {
  db: Database;
  trackId: string;
  fixes: readonly FixNote[];
  edit: EditRule;
  reload(): void;
  startsOpen: boolean;
  notice(text: string): void;
  // Whether the track has a render to play.
  playable: boolean;
}

// Seconds for a new note, or null when the typed time can't be read.
export function newFixSeconds(typed: string, player: PlayerState | null, trackId: string): number | null {
  if (typed === "") return player && player.trackId === trackId ? Math.floor(player.position) : 0;
  if (typed.trim() === "") return 0;
  return parseFixTime(typed);
}

const BAD_TIME = () => translate("Type a time like 1:12.");

export function FixSection(props: FixSectionProps) {
  const { db, trackId, fixes, edit, reload } = props;
  const { deps, state } = useWorkPlayer();
  const done = fixes.filter((f) => f.done).length;
  const wide = fixes.some((f) => formatDuration(f.atSec).length > 5);

  const run = async (label: string, write: () => unknown) => {
    const ok = await edit("fix note", label, write);
    if (ok) reload();
    return ok;
  };
  const play = (seconds: number) => {
    if (!deps) return;
    void playFromTime(deps, trackId, seconds).then((answer) => {
      const msg = playMessage(answer);
      if (msg) props.notice(msg);
    });
  };

  return (
    <Zone section="fixes" title={translate("Fix notes")} done={done} total={fixes.length} startsOpen={props.startsOpen} className={"ws-fix" + (wide ? " is-wide" : "")}>
      <ul className="ws-list">
        {fixes.map((f) => (
          <FixRow
            key={f.id}
            fix={f}
            deps={deps}
            playable={props.playable}
            onPlay={() => play(f.atSec)}
            onDone={(on) => void run(on ? translate("Marked a fix done") : translate("Marked a fix not done"), () => updateFixNote(db, f.id, { done: on }))}
            onSave={(change) =>
              void run(change.text !== undefined && !change.text.trim() ? translate("Deleted a fix note") : translate("Changed a fix note"), () =>
                updateFixNote(db, f.id, change),
              )
            }
            onDelete={() => void run(translate("Deleted a fix note"), () => deleteFixNote(db, f.id))}
          />
        ))}
      </ul>
      <FixAddRow trackId={trackId} player={state} onAdd={(seconds, text) => run(translate("Added a fix note"), () => addFixNote(db, trackId, seconds, text))} />
    </Zone>
  );
}

function FixRow(props: {
  fix: FixNote;
  deps: PlayDeps | null;
  playable: boolean;
  onPlay(): void;
  onDone(on: boolean): void;
  onSave(change: { atSec?: number; text?: string }): void;
  onDelete(): void;
}) {
  const { fix } = props;
  const time = formatDuration(fix.atSec);
  const [editing, setEditing] = useState(false);
  const [timeText, setTimeText] = useState(time);
  const [text, setText] = useState<string | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const escaped = useRef(false);
  const openMenu = useContextMenu();
  const label = translate("Play from {time}", { time });

  const begin = () => {
    setProblem(null);
    if (!editing) {
      setTimeText(time);
      setEditing(true);
    }
  };
  const commit = (e: FocusEvent<HTMLLIElement>) => {
    if (e.relatedTarget instanceof Node && e.currentTarget.contains(e.relatedTarget)) return;
    if (!editing) return;
    setEditing(false);
    const typed = text;
    setText(null);
    if (escaped.current) {
      escaped.current = false;
      return;
    }
    const seconds = parseFixTime(timeText);
    const change: { atSec?: number; text?: string } = {};
    if (seconds === null) setProblem(BAD_TIME());
    else if (seconds !== fix.atSec) change.atSec = seconds;
    if (typed !== null && typed.trim() !== fix.text) change.text = typed;
    if (change.atSec !== undefined || change.text !== undefined) props.onSave(change);
  };

  return (
    <li
      className={"ws-row ws-fix-row" + (fix.done ? " is-done" : "")}
      onFocus={(e) => {
        if (!(e.target instanceof HTMLTextAreaElement || (e.target instanceof HTMLInputElement && e.target.type === "text"))) setProblem(null);
      }}
      onBlur={commit}
      onContextMenu={(e) => {
        e.preventDefault();
        openMenu(e, { items: [{ id: "delete", label: translate("Delete fix note"), danger: true, onSelect: props.onDelete }] });
      }}
    >
      <div className="ws-fix-line">
        <input
          type="checkbox"
          className="ws-tick"
          checked={fix.done}
          aria-label={fix.done ? translate("Done: {text}", { text: fix.text }) : fix.text}
          onChange={(e) => props.onDone(e.target.checked)}
        />
        {editing ? (
          <input
            className="ws-time-box"
            value={timeText}
            aria-label={translate("Time in the track")}
            onChange={(e) => setTimeText(e.target.value)}
            onKeyDown={(e) => keys(e)}
          />
        ) : (
          <button
            type="button"
            className="ws-time"
            aria-label={label}
            title={props.playable ? label : translate("Nothing to play yet. Link a render in Files.")}
            disabled={!props.deps}
            onClick={props.onPlay}
          >
            <span aria-hidden="true">▶</span> {time}
          </button>
        )}
        <GrowingBox
          value={text ?? fix.text}
          aria-label={translate("What to fix")}
          onFocus={begin}
          onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => keys(e)}
        />
        <button type="button" className="ws-delete" aria-label={translate("Delete fix note")} title={translate("Delete fix note")} onClick={props.onDelete}>
          ×
        </button>
      </div>
      {problem && (
        <p className="ws-problem" role="status">
          {problem}
        </p>
      )}
    </li>
  );

  function keys(e: React.KeyboardEvent<HTMLElement>) {
    if (e.key === "Enter") {
      e.preventDefault();
      (e.currentTarget as HTMLElement).blur();
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      escaped.current = true;
      setText(null);
      setTimeText(time);
      (e.currentTarget as HTMLElement).blur();
    }
  }
}

function FixAddRow(props: { trackId: string; player: PlayerState | null; onAdd(seconds: number, text: string): Promise<boolean> }) {
  const { trackId, player } = props;
  const [typed, setTyped] = useState("");
  const [text, setText] = useState("");
  const [problem, setProblem] = useState<string | null>(null);
  const busy = useRef(false);
  const textBox = useRef<HTMLTextAreaElement>(null);
  const following = typed === "" && player !== null && player.trackId === trackId;
  const shown = typed !== "" ? typed : following ? formatDuration(Math.floor(player.position)) : "0:00";
  const buttonText = following ? translate("Fix at {time}", { time: shown }) : translate("Add fix");

  const add = async () => {
    if (!text.trim() || busy.current) return;
    const seconds = newFixSeconds(typed, player, trackId);
    if (seconds === null) {
      setProblem(BAD_TIME());
      return;
    }
    busy.current = true;
    try {
      if (await props.onAdd(seconds, text)) {
        setText("");
        setTyped("");
        setProblem(null);
      }
    } finally {
      busy.current = false;
    }
  };
  const enter = (e: React.KeyboardEvent) => {
    if (e.key === "Enter") {
      e.preventDefault();
      void add();
    }
  };

  return (
    <div className="ws-fix-add-wrap">
      <div className="ws-add ws-fix-add">
        <button
          type="button"
          className="ws-plus-button"
          aria-label={buttonText}
          title={buttonText}
          onClick={() => (text.trim() ? void add() : textBox.current?.focus())}
        >
          +
        </button>
        <input
          className="ws-time-box"
          value={shown}
          aria-label={translate("Time in the track")}
          onFocus={() => setProblem(null)}
          onChange={(e) => {
            setProblem(null);
            setTyped(e.target.value);
          }}
          onKeyDown={enter}
        />
        <GrowingBox ref={textBox} value={text} placeholder={translate("What to fix…")} aria-label={translate("What to fix")} onChange={(e) => setText(e.target.value)} onKeyDown={enter} />
      </div>
      {problem && (
        <p className="ws-problem" role="status">
          {problem}
        </p>
      )}
    </div>
  );
}
