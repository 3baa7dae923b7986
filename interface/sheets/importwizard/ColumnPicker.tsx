// The column picker: for a column that needs a look, the likely choices with the reason;
// for any column, the full list of targets with search, groups, new targets and the
// question before taking a target another column holds.

import { useEffect, useRef, useState } from "react";
import { currentLocale, translate, translatePlural } from "../../shell/texts";
import { normaliseHeader } from "../cells";
import { suggestTarget, targetKey, targetLabel, type ImportTarget, type MapContext } from "../columns";
import { collectPlatformWords, matchPlatform, type PlatformWord } from "../platformwords";
import type { ListWordChoice } from "../importengine";
import { wordDecision } from "./mapping";
import { lookOf, notLookedAt, reasonText, sameTargetName } from "./mapping";
import { phraseWhat } from "./phrases";
import { shortColumnName } from "./wizardModel";
import { FullList } from "./FullList";
import { pickerNotes } from "./pickerNotes";
import { usePickerPlacement } from "./pickerPlacement";
import { SKIP, sameChoice, type PickerProps } from "./pickerTypes";

export type { PickerMode } from "./pickerTypes";

interface Choice {
  label: string;
  explain: string;
  target?: ImportTarget;
  giveBack?: boolean;
}

const untilQuestion = (h: string) => h.trim().replace(/\?\s*$/u, "").trim();

function checkFromHeader(header: string, index: number, context: MapContext): ImportTarget {
  const name = untilQuestion(header) || translate("Column {n}", { n: index + 1 });
  const found = context.checks.find((c) => sameTargetName(c.name, name));
  return found ? { kind: "check", checkId: found.id } : { kind: "newCheck", name };
}

function platformFromHeader(header: string, index: number, context: MapContext): ImportTarget {
  const found = context.platforms.find((p) => normaliseHeader(p.name) === normaliseHeader(header));
  const title = header.trim() || translate("Column {n}", { n: index + 1 });
  return found ? { kind: "platform", name: found.name, platformId: found.id } : { kind: "platform", name: title };
}

function choicesFor(p: PickerProps): Choice[] {
  const { column: c, mapping: m, analysis, context } = p;
  const col = analysis.columns[c];
  const suggestion = col.suggestion;
  const short = (i: number) => shortColumnName(analysis.columns[i]?.header ?? "", i);
  const what = (t: ImportTarget, of: number) => phraseWhat(t, analysis.columns[of]?.header ?? "", context);
  const skipped = { label: translate("Leave it skipped"), explain: translate("Nothing from it is imported."), target: SKIP };
  const asCheck = { label: translate("Make it a check"), explain: translate("A tick box on the track card."), target: checkFromHeader(col.header, c, context) };
  const asPlatform = { label: translate("Make it a platform"), explain: translate("Marks become dots."), target: platformFromHeader(col.header, c, context) };
  const keepPlatform = { label: translate("Keep as a platform"), explain: translate("Marks become dots."), target: suggestion };
  const title = col.header.trim() || translate("Column {n}", { n: c + 1 });
  switch (lookOf(m, c)) {
    case "promoted":
      return [
        { label: translate("Keep it as Title"), explain: translate("Each row’s name comes from here."), target: suggestion },
        { label: translate("Skip this column"), explain: translate("Nothing from it is imported."), target: SKIP },
      ];
    case "taken": {
      const claim = suggestTarget(col.header, col.samples, context).target;
      const holder = m.targets.findIndex((t, i) => i !== c && targetKey(t) !== undefined && targetKey(t) === targetKey(claim));
      const out: Choice[] = [
        {
          label: translate("Leave it skipped"),
          explain: holder >= 0 ? translate("{field} comes from {col}.", { field: targetLabel(claim, context), col: short(holder) }) : translate("Another column fills the same field."),
          target: SKIP,
        },
      ];
      if (claim.kind !== "skip") {
        out.push({
          label: translate("Use this one instead"),
          explain: holder >= 0 ? translate("{col} is then skipped.", { col: short(holder) }) : translate("It becomes {what}.", { what: what(claim, c) }),
          target: claim,
        });
      }
      return out;
    }
    case "unnamed": {
      const name = translate("Column {n}", { n: c + 1 });
      return [skipped, { label: translate("Make it a text field"), explain: translate("Named “{name}”.", { name }), target: { kind: "newField", name } }];
    }
    case "platformOrCheck":
      return [keepPlatform, asCheck];
    case "checkOrPlatform":
      return [{ label: translate("Keep as a check"), explain: translate("A tick box on the track card."), target: suggestion }, asPlatform];
    case "looksLike": {
      const match = matchPlatform(col.header, context.platforms);
      return [
        { label: translate("Make it your {name}", { name: match.name }), explain: translate("Marks go to the platform you have."), target: { kind: "platform", name: match.name, platformId: match.platformId } },
        { label: translate("Make it a new platform, {name}", { name: title }), explain: translate("A platform of its own."), target: { kind: "platform", name: title } },
        asCheck,
      ];
    }
    case "unknownMarks":
      return [keepPlatform];
    case "marksAsText":
      return [asPlatform, asCheck, { label: translate("Keep as a text field"), explain: translate("Marks stay as plain words."), target: suggestion }];
    case "listWords":
      return [{ label: translate("Keep a platform per word"), explain: translate("Each word gets a dot."), target: suggestion }];
    case "unreadable": {
      const key = suggestion.kind === "track" ? suggestion.key : "";
      return [
        {
          label: suggestion.kind === "track" ? translate("Keep as {label}", { label: targetLabel(suggestion, context) }) : translate("Keep as it is"),
          explain:
            key === "year" ? translate("The other cells come in as years.") : key === "bpm" ? translate("The other cells come in as BPM numbers.") : translate("The other cells come in as dates."),
          target: suggestion,
        },
        { label: translate("Make it a text field"), explain: translate("The cells stay as written."), target: { kind: "newField", name: title } },
      ];
    }
    case "displaced": {
      const record = m.displaced.get(c);
      if (!record) return [skipped];
      return [
        {
          label: translate("Give {name} back", { name: targetLabel(record.fromTarget, context) }),
          explain: translate("{col} goes back to {what}.", { col: short(record.byIndex), what: what(record.takerWas, record.byIndex) }),
          giveBack: true,
        },
        skipped,
      ];
    }
    default:
      return [];
  }
}

// A settled column whose target is none of the choices shows that target first.
function withCurrent(choices: Choice[], p: PickerProps): Choice[] {
  const current = p.mapping.targets[p.column] ?? SKIP;
  if (!p.mapping.done.has(p.column) || choices.some((ch) => ch.target && sameChoice(ch.target, current))) return choices;
  const what = phraseWhat(current, p.analysis.columns[p.column]?.header ?? "", p.context);
  const label = currentLocale() === "en-US" ? what.charAt(0).toUpperCase() + what.slice(1) : translate("Becomes {what}", { what });
  return [{ label, explain: translate("Picked from the full list."), target: current }, ...choices];
}

export function ColumnPicker(p: PickerProps) {
  const { column: c, mapping: m, analysis, context } = p;
  const header = analysis.columns[c]?.header ?? "";
  const title = header.trim() || translate("Column {n}", { n: c + 1 });
  const inLook = m.look.includes(c);
  const at = m.look.indexOf(c) + 1;
  const current = m.targets[c] ?? SKIP;
  const reason = inLook
    ? reasonText(m, c, analysis, context, p.named)
    : current.kind === "skip"
      ? translate("Now it is skipped.")
      : translate("Now it becomes {what}.", { what: phraseWhat(current, header, context) });
  const othersUndone = notLookedAt(m).filter((x) => x !== c).length;
  const looks = p.mode === "choices" && inLook ? choicesFor(p) : [];
  const choiceList = withCurrent(looks, p);
  const suggestedAt = choiceList.length - looks.length;
  const notes = pickerNotes({ column: c, target: current, chain: p.chain, named: p.named, context });
  const box = useRef<HTMLElement>(null);
  const place = usePickerPlacement(box, c);
  const { onClose } = p;

  // On opening and on a mode change the suggested choice takes the focus, else the first
  // (the full list focuses its search field itself).
  useEffect(() => {
    if (p.mode === "all") return;
    const root = box.current;
    (root?.querySelector<HTMLElement>("[data-suggested]") ?? root?.querySelector<HTMLElement>(".import-choice, .import-chip"))?.focus();
  }, [c, p.mode]);

  // A press outside the picker, the column headers and the guide closes it.
  useEffect(() => {
    const onPress = (e: MouseEvent) => {
      const el = e.target as Element | null;
      if (!el || !el.isConnected || el.closest(".import-picker, button[data-header], [data-import-guide]")) return;
      onClose();
    };
    document.addEventListener("mousedown", onPress, true);
    return () => document.removeEventListener("mousedown", onPress, true);
  }, [onClose]);

  return (
    <section
      ref={box}
      className={"import-picker" + (place ? " is-placed" : "")}
      role="dialog"
      style={place ? { position: "absolute", left: place.left, top: place.top, width: place.width, maxHeight: place.maxHeight } : undefined}
      onKeyDown={(e) => {
        // The arrow keys go round the picker's buttons and fields.
        if (e.key !== "ArrowDown" && e.key !== "ArrowUp") return;
        const items = [...e.currentTarget.querySelectorAll<HTMLElement>("button:not(:disabled), input")];
        const at = items.indexOf(document.activeElement as HTMLElement);
        if (items.length === 0) return;
        e.preventDefault();
        const step = e.key === "ArrowDown" ? 1 : -1;
        items[(at + step + items.length) % items.length].focus();
      }}
      aria-label={inLook ? translate("{title}, column {at} of {of}", { title, at, of: m.look.length }) : translate("Where {title} goes", { title })}
    >
      <header className="import-picker-head">
        <b>{title}</b>
        {inLook && <span className="import-note">{translate("{at} of {of}", { at, of: m.look.length })}</span>}
      </header>
      {reason && <p className="import-picker-reason">{reason}</p>}
      {notes && <p className="import-picker-notes">{notes}</p>}
      <TitleChain {...p} />
      {p.mode === "words" && current.kind === "platformList" ? (
        <WordsBody {...p} />
      ) : p.mode === "choices" && inLook ? (
        <div className="import-choices">
          {choiceList.map((choice, i) => (
            <button
              key={i}
              type="button"
              className="import-choice"
              data-suggested={i === suggestedAt ? "" : undefined}
              aria-pressed={m.done.has(c) && choice.target !== undefined && sameChoice(choice.target, current)}
              onClick={() => (choice.giveBack ? p.onGiveBack() : choice.target && p.onPick(choice.target))}
            >
              <span>{choice.label}</span>
              {i === suggestedAt && <span className="import-tag">{translate("Suggested")}</span>}
              <span className="import-note">{choice.explain}</span>
            </button>
          ))}
          <button type="button" className="import-choice" onClick={() => p.onMode("all")}>
            {translate("Something else…")}
          </button>
        </div>
      ) : (
        <FullList {...p} current={current} header={header} />
      )}
      {inLook && (
        <footer className="import-picker-foot">
          {at > 1 && (
            <button type="button" onClick={p.onBack}>
              {translate("Back")}
            </button>
          )}
          <span className="import-key" title={translate("Press N for the next column")}>N</span>
          <button type="button" data-next="" className={m.done.has(c) ? "import-go" : undefined} title={`${othersUndone === 0 ? translate("Finish") : translate("Next column")} (N)`} onClick={p.onNext}>
            {othersUndone === 0 ? translate("Finish") : translate("Next column")}
          </button>
        </footer>
      )}
    </section>
  );
}

// In the title column's picker: where a row's name comes from when this column is empty.
function TitleChain(p: PickerProps) {
  const [open, setOpen] = useState(false);
  const { column: c, analysis } = p;
  if (p.chain[0] !== c) return null;
  const others = analysis.titleLike.filter((i) => i !== c);
  if (others.length === 0) return null;
  const name = (i: number) => shortColumnName(analysis.columns[i]?.header ?? "", i);
  const rest = p.chain.slice(1);
  return (
    <div className="import-chain">
      <span className="import-note">
        {rest.length > 0
          ? translate("When a row has no name here, it comes from {names}.", { names: rest.map(name).join(translate(", then ")) })
          : translate("Only this column gives the name.")}
      </span>{" "}
      <button type="button" className="import-link" aria-expanded={open} onClick={() => setOpen(!open)}>
        {translate("Change")}
      </button>
      {open && (
        <div className="import-chips" role="group" aria-label={translate("Columns a name can come from")}>
          {others.map((i) => (
            <button key={i} type="button" className="import-chip" aria-pressed={p.chain.includes(i)} onClick={() => p.onSwitchTitle(i)}>
              {analysis.columns[i]?.header.trim() || translate("Column {n}", { n: i + 1 })}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

// A platform-list column: a decision per word, and the status a listed platform gets.
function WordsBody(p: PickerProps) {
  const [picking, setPicking] = useState<string | null>(null);
  const { column: c, mapping: m, context } = p;
  const words = collectPlatformWords(p.named, [c], [...p.chain], context.platforms);
  const fresh = words.filter((w) => w.match.kind === "unknown" || w.match.kind === "preset");
  const asNew = (w: PlatformWord): ListWordChoice => ({ name: w.match.kind === "preset" ? w.match.name : w.word });
  const isNew = (w: PlatformWord) => {
    const d = wordDecision(m, w);
    return d !== null && d !== undefined && d.platformId === undefined;
  };
  const target = m.targets[c];
  const assumed = target?.kind === "platformList" ? target.assumed : "uploaded";
  return (
    <div className="import-words">
      {fresh.length > 0 && (
        <button
          type="button"
          className="import-choice"
          data-suggested=""
          aria-pressed={fresh.every(isNew)}
          onClick={() => p.onWords(fresh.map((w) => [w.key, asNew(w)]), words)}
        >
          <span>{fresh.length === 1 ? translate("Make it a new platform") : translatePlural(fresh.length, "Make all {n} new platforms", "Make all {n} new platforms")}</span>
          <span className="import-tag">{translate("Suggested")}</span>
          <span className="import-note">{translate("Each word gets a dot.")}</span>
        </button>
      )}
      {words.map((w) => {
        if (w.match.kind === "exact") {
          return (
            <div key={w.key} className="import-word">
              {translatePlural(w.tracks, "{n} track. Your platform {word}.", "{n} tracks. Your platform {word}.", { word: w.word })}
            </div>
          );
        }
        const d = wordDecision(m, w);
        return (
          <div key={w.key} className="import-word" role="group" aria-label={translatePlural(w.tracks, "{word}, {n} track", "{word}, {n} tracks", { word: w.word })}>
            {d === undefined && <span className="import-dot" aria-hidden="true" />} <b>{w.word}</b>{" "}
            <span className="import-note">
              {w.tracks} {translatePlural(w.tracks, "track", "tracks")}
            </span>
            <button type="button" className="import-chip" aria-pressed={isNew(w)} onClick={() => p.onWords([[w.key, asNew(w)]], words)}>
              {translate("New platform")}
            </button>
            <button type="button" className="import-chip" aria-pressed={d === null} onClick={() => p.onWords([[w.key, null]], words)}>
              {translate("Skip this word")}
            </button>
            {context.platforms.length > 0 && (
              <button type="button" className="import-chip" aria-pressed={!!d?.platformId} onClick={() => setPicking(picking === w.key ? null : w.key)}>
                {d?.platformId ? translate("Same as {name}", { name: d.name }) : translate("Same as one you have")}
              </button>
            )}
            {picking === w.key && (
              <div className="import-chips" role="group" aria-label={translate("Platforms you have")}>
                {context.platforms.map((pl) => (
                  <button
                    key={pl.id}
                    type="button"
                    className="import-chip"
                    aria-pressed={d?.platformId === pl.id}
                    onClick={() => {
                      setPicking(null);
                      p.onWords([[w.key, { name: pl.name, platformId: pl.id }]], words);
                    }}
                  >
                    {pl.name}
                  </button>
                ))}
              </div>
            )}
          </div>
        );
      })}
      <div className="import-chips" role="group" aria-label={translate("Listed here means")}>
        <span className="import-note">{translate("Listed here means")}</span>
        {(
          [
            ["uploaded", "Live"],
            ["not_uploaded", "To upload"],
            ["pending", "Review"],
          ] as const
        ).map(([status, label]) => (
          <button key={status} type="button" className="import-chip" aria-pressed={assumed === status} onClick={() => p.onAssumed(status)}>
            {translate(label)}
          </button>
        ))}
      </div>
      <button type="button" className="import-link" onClick={() => p.onMode("all")}>
        {translate("Use it as one column")}
      </button>
    </div>
  );
}
