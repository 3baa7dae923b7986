// The rows of the found dialog's questions and of its pairs of music folders: each names
// what it is about, asks, and offers choices. A choice records an answer and shows its
// confirmation; 260 ms later the row folds to one line with "Change". Nothing is written here.

import { useEffect, type ReactNode } from "react";
import { joinList, translate, translateParts, translatePlural } from "../../shell/texts";
import { folderDisplayName, pathCrumbs, type CrumbPlace } from "../crumbs";
import type { Finding } from "../findings";
import { baseName, parentPath } from "../paths";
import { holdsNumberAndYear, shownFolder, type PlacePair, type Question, type ScanTrack } from "../scanmodel";
import { RadioMark } from "./RadioMark";
import { dawNames, filesSummary, locationOf, trackName } from "./words";

export const COLLAPSE_MS = 260;

export interface RowAnswer {
  answer: string;
  word: string;
  collapsed: boolean;
}

export interface RowContext {
  busy: boolean;
  places: readonly CrumbPlace[];
  trackOf: (id: string) => ScanTrack | undefined;
}

interface Choice {
  label: ReactNode;
  note?: ReactNode;
  answer: string;
  word: string;
  disabled?: boolean;
}

interface QuestionRowProps {
  question: Question;
  state: RowAnswer | undefined;
  context: RowContext;
  // Inside a new track's row an "unnamed" question never folds.
  inNewTrack?: boolean;
  // Per render of a "pairs" question: the user's own pairing, when edited.
  pairing?: (string | null)[];
  onAnswer(q: Question, answer: string, word: string): void;
  onChange(q: Question): void;
  onCollapse(key: string): void;
  onEditPairing?(q: Question, render: number, choice: string | null): void;
}

const LEADING_NUMBER = /^(\d{1,4})\. /;

function titleOf(context: RowContext, id: string): string {
  return trackName(context.trackOf(id)?.title);
}

// The name a folded row keeps.
function rowName(q: Question, context: RowContext): string {
  switch (q.kind) {
    case "unnamed":
      return trackName(q.title);
    case "shared":
      return baseName(q.file);
    case "mashup":
      return q.finding.files.versions[0] ? baseName(q.finding.files.versions[0].path) : trackName(q.finding.title);
    case "pairs":
      return baseName(q.dir);
    case "twins":
      return titleOf(context, q.trackIds[0]);
    default:
      return titleOf(context, q.trackId);
  }
}

function trackLine(track: ScanTrack | undefined): string {
  const parts = [trackName(track?.title)];
  if (track?.catalogNo) parts.push(`#${track.catalogNo}`);
  if (track?.year) parts.push(String(track.year));
  return parts.join(" ");
}

const fileList = (paths: readonly string[]) => (
  <ul className="found-files">
    {paths.map((p) => (
      <li key={p}>{baseName(p)}</li>
    ))}
  </ul>
);

function where(file: string, places: readonly CrumbPlace[]): string {
  return pathCrumbs(parentPath(file), places);
}

interface Asked {
  name: ReactNode;
  question: ReactNode;
  detail?: ReactNode;
  choices: Choice[];
  // Radio list label; buttons when absent.
  radio?: string;
}

function ask(q: Question, context: RowContext, pairing: (string | null)[] | undefined): Asked {
  const { places } = context;
  switch (q.kind) {
    case "unnamed": {
      const n = q.files.length;
      return {
        name: trackName(q.title),
        question: (
          <>
            {translatePlural(
              n,
              "{n} file in its folder doesn’t carry the track’s name. Add it as a version?",
              "{n} files in its folder don’t carry the track’s name. Add them as versions?",
            )}
            {fileList(q.files)}
          </>
        ),
        choices: [
          {
            label: n === 1 ? translate("Add as a version") : translate("Add as versions"),
            answer: "add",
            word: n === 1 ? translate("Added as a version.") : translate("Added as versions."),
          },
          { label: translate("Leave out"), answer: "out", word: translate("Left out.") },
        ],
      };
    }
    case "shared": {
      const titles = q.titles.join(", ");
      const n = q.titles.length;
      const question =
        n === 1
          ? translate("This project is in the folder above one track: {titles}. Is it their project?", { titles })
          : n === 2
            ? translate("This project is in the folder above two tracks: {titles}. Is it their project?", { titles })
            : translate("This project is in the folder above {n} tracks: {titles}. Is it their project?", { n, titles });
      return {
        name: baseName(q.file),
        question,
        detail: translate("{daw} in {where}", { daw: dawNames(q.file), where: where(q.file, places) }),
        choices: [
          {
            label: n === 1 ? translate("Use as its project") : translate("Use as their project"),
            answer: "use",
            word: n === 1 ? translate("Used as its project.") : translate("Used as their project."),
          },
          { label: translate("Leave it"), answer: "leave", word: translate("Left as it is.") },
        ],
      };
    }
    case "project": {
      const name = baseName(q.file);
      let question: string;
      if (q.why === "date") question = translate("Is “{name}” this track’s project? It is named by a date, not by the track.", { name });
      else if (q.why === "number") {
        const fileNo = LEADING_NUMBER.exec(name)?.[1] ?? "";
        const folderNo = LEADING_NUMBER.exec(baseName(parentPath(q.file)))?.[1] ?? "";
        question = translate("“{name}” has number {fileNo}. Its folder has number {folderNo}. Is it this track’s project?", { name, fileNo, folderNo });
      } else if (q.has) question = translate("“{name}” is named one letter apart. Is it an older project of this track?", { name });
      else question = translate("“{name}” is named one letter apart. Is it this track’s project?", { name });
      return {
        name: titleOf(context, q.trackId),
        question,
        detail: translate("{daw} in {where}", { daw: dawNames(q.file), where: where(q.file, places) }),
        choices: [
          q.has
            ? { label: translate("Keep it with this track"), answer: "use", word: translate("Kept with this track.") }
            : { label: translate("Use as its project"), answer: "use", word: translate("Used as its project.") },
          { label: translate("Leave it"), answer: "leave", word: translate("Left as it is.") },
        ],
      };
    }
    case "stems":
      return {
        name: titleOf(context, q.trackId),
        question: (
          <>
            {translate("These stems are in “{name}”, a folder with another name. Are they this track’s stems?", { name: baseName(parentPath(q.folder)) })}
            {fileList(q.files.map((f) => f.path))}
          </>
        ),
        choices: [
          { label: translate("Add as stems"), answer: "add", word: translate("Added as stems.") },
          { label: translate("Leave out"), answer: "out", word: translate("Left out.") },
        ],
      };
    case "mashup": {
      const name = rowName(q, context);
      return {
        name,
        question: translate("This file carries two titles. Which track is it?"),
        radio: translate("Track for {name}", { name }),
        choices: [
          ...q.trackIds.map((id) => ({
            label: titleOf(context, id),
            note: translate("Version"),
            answer: id,
            word: translate("Added as a version of {title}.", { title: titleOf(context, id) }),
          })),
          { label: translate("A new track"), answer: "new", word: translate("Added as a new track.") },
          { label: translate("Leave it out"), answer: "out", word: translate("Left out.") },
        ],
      };
    }
    case "pairs": {
      const chosen = pairing ?? q.proposed;
      const assigned = chosen.filter((c) => c !== null).length;
      const edited = pairing !== undefined && JSON.stringify(pairing) !== JSON.stringify(q.proposed);
      return {
        name: translate("Renders and projects with different names"),
        question: q.proposed.some((p) => p !== null && p !== "")
          ? translate("tunewell is not sure what goes with what. These pairs start with the same words. Are they right?")
          : translate("tunewell is not sure what goes with what. Pick the project of each render."),
        choices: [
          {
            label: assigned === 1 ? translate("Yes, add it as a track") : translate("Yes, add them as tracks"),
            answer: edited ? `yes:${JSON.stringify(chosen)}` : "yes",
            word: translatePlural(assigned, "Added as {n} track.", "Added as {n} tracks."),
            disabled: assigned === 0,
          },
          { label: translate("Leave them"), answer: "leave", word: translate("Left as they are.") },
        ],
      };
    }
    case "folders": {
      const track = context.trackOf(q.trackId);
      const title = trackName(track?.title);
      const n = q.options.length;
      let question: string;
      if (q.why === "copies") question = n === 2 ? translate("Two copies of this track. Pick the one you work in.") : translate("{n} copies of this track. Pick the one you work in.", { n });
      else if (q.why === "renamed")
        question =
          n === 1
            ? translate("This folder has the track’s number and year under another name. Is it this track?")
            : translate("These folders have the track’s number and year under other names. Is one of them this track?");
      else
        question =
          n === 2
            ? translate("Two folders could be this track. Which one is it?")
            : n === 3
              ? translate("Three folders could be this track. Which one is it?")
              : translate("{n} folders could be this track. Which one is it?", { n });
      const parts = [title];
      if (track?.catalogNo) parts.push(`#${track.catalogNo}`);
      if (track?.year) parts.push(String(track.year));
      return {
        name: parts.join(" "),
        question,
        radio: translate("Folder for {title}", { title }),
        choices: [
          ...q.options.map((o) => optionChoice(o, q.why !== "renamed" ? track : undefined, places)),
          q.why === "renamed"
            ? { label: translate("No, it is not"), answer: "skip", word: translate("Left as it is.") }
            : { label: translate("Skip this track"), answer: "skip", word: translate("Skipped.") },
        ],
      };
    }
    case "twins": {
      const folder = shownFolder(q.finding);
      const name = folder ? baseName(folder) : trackName(q.finding.title);
      const bold = <b>{name}</b>;
      const n = q.trackIds.length;
      const question =
        n === 1
          ? translateParts("Are the files in {name} this track’s?", { name: bold })
          : n === 2
            ? translateParts("Your catalog has two tracks with this name. Which one has the files in {name}?", { name: bold })
            : translateParts("Your catalog has {n} tracks with this name. Which one has the files in {name}?", { name: bold, n: String(n) });
      const what = filesSummary(q.finding.files);
      const location = folder ? locationOf(folder, places) : "";
      return {
        name: titleOf(context, q.trackIds[0]),
        question,
        detail: location ? translate("{what} in {folder}", { what, folder: location }) : what,
        radio: translate("Track for {name}", { name }),
        choices: [
          ...q.trackIds.map((id) => {
            const track = context.trackOf(id);
            const shown = trackName(track?.title);
            return {
              label: trackLine(track),
              note: track && folder && holdsNumberAndYear(track, folder) ? translate("Its number and year are in the folder’s path.") : undefined,
              answer: id,
              word: translate("Linked to {title}.", { title: track?.catalogNo ? `${shown} #${track.catalogNo}` : shown }),
            };
          }),
          { label: translate("Neither"), answer: "skip", word: translate("Left for later.") },
        ],
      };
    }
  }
}

function optionChoice(o: Finding, track: ScanTrack | undefined, places: readonly CrumbPlace[]): Choice {
  const folder = shownFolder(o);
  const location = folder ? locationOf(folder, places) : "";
  const notes = [location ? translate("in {where}", { where: location }) : "", filesSummary(o.files)];
  if (track && folder && holdsNumberAndYear(track, folder)) notes.push(translate("Its number and year are in the folder’s path."));
  return {
    label: folder ? baseName(folder) : trackName(o.title),
    note: notes.filter((n) => n !== "").join(" · "),
    answer: o.id,
    word: translate("This folder is linked."),
  };
}

function useCollapse(key: string, state: RowAnswer | undefined, foldable: boolean, onCollapse: (key: string) => void) {
  const waiting = state !== undefined && !state.collapsed && foldable;
  useEffect(() => {
    if (!waiting) return;
    const timer = setTimeout(() => onCollapse(key), COLLAPSE_MS);
    return () => clearTimeout(timer);
  }, [waiting, key, onCollapse]);
}

function Folded({ name, word, busy, onChange }: { name: ReactNode; word: string; busy: boolean; onChange: () => void }) {
  return (
    <div className="found-q is-folded">
      <span className="found-q-name">{name}</span>
      <span className="found-q-word">{word}</span>
      <button type="button" className="found-link" disabled={busy} onClick={onChange}>
        {translate("Change")}
      </button>
    </div>
  );
}

function Choices({ asked, busy, onPick }: { asked: Asked; busy: boolean; onPick: (c: Choice) => void }) {
  if (asked.radio) {
    return (
      <div role="radiogroup" aria-label={asked.radio} className="found-radios">
        {asked.choices.map((c) => (
          <button key={c.answer} type="button" role="radio" aria-checked={false} className="found-radio" disabled={busy || c.disabled} onClick={() => onPick(c)}>
            <RadioMark on={false} />
            <span className="found-radio-label">{c.label}</span>{" "}
            {c.note && <span className="found-radio-note">{c.note}</span>}
          </button>
        ))}
      </div>
    );
  }
  return (
    <div className="found-choices">
      {asked.choices.map((c, i) => (
        <button key={c.answer} type="button" className={i === 0 ? "btn-accent" : "btn-quiet"} disabled={busy || c.disabled} onClick={() => onPick(c)}>
          {c.label}
        </button>
      ))}
    </div>
  );
}

export function QuestionRow(props: QuestionRowProps) {
  const { question: q, state, context, inNewTrack = false } = props;
  const foldable = !(inNewTrack && q.kind === "unnamed");
  useCollapse(q.key, state, foldable, props.onCollapse);
  if (state?.collapsed) return <Folded name={rowName(q, context)} word={state.word} busy={context.busy} onChange={() => props.onChange(q)} />;
  const asked = ask(q, context, props.pairing);
  return (
    <div className={`found-q${inNewTrack ? " is-inside" : ""}`} data-kind={q.kind}>
      {!inNewTrack && <div className="found-q-name">{asked.name}</div>}
      <div className="found-q-ask">{asked.question}</div>
      {asked.detail && <div className="found-q-detail">{asked.detail}</div>}
      {q.kind === "pairs" && (
        <PairingMenus question={q} pairing={props.pairing ?? q.proposed} locked={context.busy || state !== undefined} onEdit={(i, v) => props.onEditPairing?.(q, i, v)} />
      )}
      {state ? (
        <div className="found-q-answered">
          <span className="found-q-word">{state.word}</span>
          {!foldable && (
            <button type="button" className="found-link" disabled={context.busy} onClick={() => props.onChange(q)}>
              {translate("Change")}
            </button>
          )}
        </div>
      ) : (
        <Choices asked={asked} busy={context.busy} onPick={(c) => props.onAnswer(q, c.answer, c.word)} />
      )}
    </div>
  );
}

// Per render its file name and a menu: each project, "Without a project", "Not a track".
function PairingMenus({
  question,
  pairing,
  locked,
  onEdit,
}: {
  question: Extract<Question, { kind: "pairs" }>;
  pairing: (string | null)[];
  locked: boolean;
  onEdit: (render: number, choice: string | null) => void;
}) {
  const NONE = "\u0000none";
  return (
    <ul className="found-pairs">
      {question.renders.map((render, i) => (
        <li key={render}>
          <span className="found-pair-render">{baseName(render)}</span>
          <select
            aria-label={baseName(render)}
            disabled={locked}
            value={pairing[i] === null ? NONE : (pairing[i] ?? NONE)}
            onChange={(e) => onEdit(i, e.target.value === NONE ? null : e.target.value)}
          >
            {question.projects.map((p) => (
              <option key={p} value={p}>
                {baseName(p)}
              </option>
            ))}
            <option value="">{translate("Without a project")}</option>
            <option value={NONE}>{translate("Not a track")}</option>
          </select>
        </li>
      ))}
    </ul>
  );
}

interface PairRowProps {
  pair: PlacePair;
  state: { to: string | null; word: string; collapsed: boolean } | undefined;
  places: readonly { id: string; path: string }[];
  crumbPlaces: readonly CrumbPlace[];
  busy: boolean;
  onAnswer(pair: PlacePair, to: string | null, word: string): void;
  onChange(pair: PlacePair): void;
  onCollapse(key: string): void;
}

// Two music folders holding the same songs: which one the user works in.
export function PairRow({ pair, state, places, crumbPlaces, busy, onAnswer, onChange, onCollapse }: PairRowProps) {
  const pathOf = (id: string) => places.find((p) => p.id === id)?.path ?? id;
  const a = folderDisplayName(pathOf(pair.a));
  const b = folderDisplayName(pathOf(pair.b));
  const name = translate("{a} and {b}", { a, b });
  useCollapse(pair.key, state ? { answer: "", word: state.word, collapsed: state.collapsed } : undefined, true, onCollapse);
  if (state?.collapsed) return <Folded name={name} word={state.word} busy={busy} onChange={() => onChange(pair)} />;
  const both = pair.aOwn > 0 && pair.bOwn > 0;
  const pick = (otherOwn: number, other: string, chosen: string) =>
    otherOwn > 0 ? translate("Linked to the files in {name}.", { name: chosen }) : translate("{name} is a copy.", { name: other });
  const choices = [
    { id: pair.a, label: a, note: pathCrumbs(parentPath(pathOf(pair.a)), crumbPlaces), word: pick(pair.bOwn, b, a) },
    { id: pair.b, label: b, note: pathCrumbs(parentPath(pathOf(pair.b)), crumbPlaces), word: pick(pair.aOwn, a, b) },
  ];
  return (
    <div className="found-q" data-kind="places">
      <div className="found-q-name">{name}</div>
      <div className="found-q-ask">
        {translate("These two music folders hold the same files for {n} tracks. Which one do you work in?", { n: pair.questions.length })}
      </div>
      <div className="found-q-detail">
        {both
          ? translate("tunewell links these tracks to the files in that one. Nothing changes for the other tracks.")
          : translate(
              "tunewell links the tracks to that one. A folder that holds only these copies stays a copy: nothing is linked to it, and moved files are looked for there.",
            )}
      </div>
      {state ? (
        <div className="found-q-answered">
          <span className="found-q-word">{state.word}</span>
        </div>
      ) : (
        <div role="radiogroup" aria-label={translate("The music folder you work in: {names}", { names: joinList([a, b]) })} className="found-radios">
          {choices.map((c) => (
            <button key={c.id} type="button" role="radio" aria-checked={false} className="found-radio" disabled={busy} onClick={() => onAnswer(pair, c.id, c.word)}>
              <RadioMark on={false} />
              <span className="found-radio-label">{c.label}</span>{" "}
              {c.note && <span className="found-radio-note">{c.note}</span>}
            </button>
          ))}
          <button type="button" role="radio" aria-checked={false} className="found-radio" disabled={busy} onClick={() => onAnswer(pair, null, translate("Asked track by track."))}>
            <RadioMark on={false} />
            <span className="found-radio-label">{translate("They are not copies")}</span>
          </button>
        </div>
      )}
    </div>
  );
}
