// The column picker: for a column that needs a look, the likely choices with the reason;
// for any column, the full list of targets with search, groups, new targets and the
// question before taking a target another column holds.

import { useState } from "react";
import { currentLocale, translate, translatePlural } from "../../shell/texts";
import { isStatusCell, normaliseHeader } from "../cells";
import { importTargets, suggestTarget, targetKey, targetLabel, type ImportTarget, type MapContext, type SheetAnalysis } from "../columns";
import { collectPlatformWords, matchPlatform, type PlatformWord } from "../platformwords";
import type { ListWordChoice } from "../importengine";
import { wordDecision } from "./mapping";
import { lookOf, notLookedAt, reasonText, sameTargetName, type Mapping } from "./mapping";
import { phraseWhat } from "./phrases";
import { shortColumnName } from "./wizardModel";

export type PickerMode = "choices" | "all" | "words";

export interface PickerProps {
  column: number;
  mode: PickerMode;
  mapping: Mapping;
  analysis: SheetAnalysis;
  context: MapContext;
  named: readonly (readonly string[])[];
  onMode(mode: PickerMode): void;
  onPick(target: ImportTarget): void;
  onGiveBack(): void;
  onNext(): void;
  onBack(): void;
  // The title chain, and switching one of the title-like columns in or out of it.
  chain: readonly number[];
  onSwitchTitle(column: number): void;
  onWords(decisions: [string, ListWordChoice | null][], columnWords: readonly PlatformWord[]): void;
  onAssumed(assumed: "uploaded" | "not_uploaded" | "pending"): void;
}

interface Choice {
  label: string;
  explain: string;
  target?: ImportTarget;
  giveBack?: boolean;
}

const SKIP: ImportTarget = { kind: "skip" };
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

const sameChoice = (a: ImportTarget, b: ImportTarget) => {
  const ka = targetKey(a);
  return ka !== undefined ? ka === targetKey(b) : a.kind === b.kind && (a.kind !== "track" || (b.kind === "track" && a.key === b.key));
};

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
  return (
    <section
      className="import-picker"
      role="dialog"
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
          <button type="button" className={m.done.has(c) ? "import-go" : undefined} onClick={p.onNext}>
            {othersUndone === 0 ? translate("Finish") : translate("Next column")}
          </button>
        </footer>
      )}
    </section>
  );
}

interface Option {
  label: string;
  hint: string;
  target: ImportTarget;
}

function FullList(p: PickerProps & { current: ImportTarget; header: string }) {
  const { column: c, mapping: m, analysis, context } = p;
  const [query, setQuery] = useState("");
  // The option under question, by its group heading and label (options are rebuilt each draw).
  const [asking, setAsking] = useState<string | null>(null);
  const q = query.trim().toLowerCase();
  const groups: [string, Option[]][] = [
    [translate("Track fields"), importTargets().map((t) => ({ label: t.label, hint: t.hint, target: { kind: "track", key: t.key } as ImportTarget }))],
    [translate("Vocabularies"), context.vocabLists.map((v) => ({ label: v.name, hint: translate("chips, split on commas"), target: { kind: "vocab", listId: v.id } as ImportTarget }))],
    [
      translate("Text fields"),
      context.textFields
        .filter((f) => !["tags", "notes", "description"].includes(f.id))
        .map((f) => ({ label: f.name, hint: translate("your field"), target: { kind: "field", fieldId: f.id } as ImportTarget })),
    ],
    [translate("Checks"), context.checks.map((k) => ({ label: k.name, hint: translate("a tick box on the track card"), target: { kind: "check", checkId: k.id } as ImportTarget }))],
    [
      translate("Platforms"),
      [
        { label: translate("Platforms list"), hint: translate("a cell names several platforms"), target: { kind: "platformList", assumed: "uploaded" } as ImportTarget },
        ...context.platforms.map((pl) => ({ label: pl.name, hint: translate("status per track"), target: { kind: "platform", name: pl.name, platformId: pl.id } as ImportTarget })),
      ],
    ],
  ];
  groups.push([
    translate("Names on platforms"),
    context.platforms.map((pl) => ({
      label: translate("Name on {names}", { names: pl.name }),
      hint: translate("title as that site knows it"),
      target: { kind: "alias", name: pl.name, platformId: pl.id, also: [] } as ImportTarget,
    })),
  ]);
  // Marks only: the column is offered as a platform or a check first.
  const samples = analysis.columns[c]?.samples ?? [];
  if (q === "" && samples.length > 0 && samples.every(isStatusCell)) {
    const header = p.header.trim();
    const platform = context.platforms.find((pl) => pl.name.toLowerCase() === header.toLowerCase());
    const check = context.checks.find((k) => k.name.toLowerCase() === header.toLowerCase());
    const shownName = header || translate("this column");
    groups.unshift([
      translate("Marks like these are a platform or a check"),
      [
        {
          label: translate("Platform “{name}”", { name: platform?.name ?? shownName }),
          hint: platform ? translate("a status per track") : translate("new, a status per track"),
          target: platform ? { kind: "platform", name: platform.name, platformId: platform.id } : { kind: "platform", name: header || translate("this column") },
        },
        {
          label: translate("Check “{name}”", { name: check?.name ?? shownName }),
          hint: check ? translate("a tick box on the track card") : translate("new, a tick box on the track card"),
          target: check ? { kind: "check", checkId: check.id } : { kind: "newCheck", name: header || translate("this column") },
        },
      ],
    ]);
  }
  const name = query.trim() || p.header.trim();
  if (name !== "") {
    groups.push([
      translate("Create"),
      [
        { label: translate("New text field “{name}”", { name }), hint: translate("free text on every track"), target: { kind: "newField", name } },
        { label: translate("New vocabulary “{name}”", { name }), hint: translate("chips you pick from a list"), target: { kind: "newVocab", name } },
        { label: translate("New check “{name}”", { name }), hint: translate("a tick box on the track card"), target: { kind: "newCheck", name } },
        { label: translate("New platform “{name}”", { name }), hint: translate("a site you distribute to"), target: { kind: "platform", name } },
      ],
    ]);
  }
  const shown = groups
    .map(([heading, options]) => [heading, options.filter((o) => q === "" || heading === translate("Create") || o.label.toLowerCase().includes(q))] as const)
    .filter(([, options]) => options.length > 0);
  const holderOf = (t: ImportTarget) => {
    const key = targetKey(t);
    return key === undefined ? -1 : m.targets.findIndex((x, i) => i !== c && targetKey(x) === key);
  };
  const choose = (o: Option, key: string) => {
    if (holderOf(o.target) >= 0) setAsking(key);
    else p.onPick(o.target);
  };
  const filtered = shown.flatMap(([heading, options]) =>
    heading === translate("Create") ? [] : options.map((option) => ({ option, key: `${heading}\n${option.label}` })),
  );
  return (
    <div className="import-full">
      <input
        autoFocus
        value={query}
        placeholder={translate("Search fields, lists, platforms…")}
        aria-label={translate("Search for a target")}
        onChange={(e) => {
          setQuery(e.target.value);
          setAsking(null);
        }}
        onKeyDown={(e) => {
          if (e.key === "Enter" && filtered.length === 1) {
            e.preventDefault();
            choose(filtered[0].option, filtered[0].key);
          }
        }}
      />
      <div role="group" aria-label={translate("Skip this column")}>
        <button type="button" className="import-choice" aria-pressed={p.current.kind === "skip"} onClick={() => p.onPick(SKIP)}>
          <span>{translate("Skip this column")}</span> <span className="import-note">{translate("nothing is imported")}</span>
        </button>
      </div>
      {shown.map(([heading, options]) => (
        <div key={heading} role="group" aria-label={heading}>
          <div className="import-group-head">{heading}</div>
          {options.map((o, i) => {
            const holder = holderOf(o.target);
            const holderName = holder >= 0 ? shortColumnName(analysis.columns[holder]?.header ?? "", holder) : "";
            const key = `${heading}\n${o.label}`;
            return (
              <div key={i}>
                <button type="button" className="import-choice" aria-pressed={sameChoice(o.target, p.current)} onClick={() => choose(o, key)}>
                  <span>{o.label}</span>{" "}
                  {holder >= 0 ? (
                    <span className="import-note" aria-label={translate("Taken by {name}", { name: holderName })}>
                      {translate("taken by {name}", { name: holderName })}
                    </span>
                  ) : (
                    <span className="import-note">{o.hint}</span>
                  )}
                </button>
                {asking === key && (
                  <div
                    className="import-take"
                    onKeyDown={(e) => {
                      // Escape closes the question first, not the picker.
                      if (e.key !== "Escape") return;
                      e.nativeEvent.stopPropagation();
                      const option = (e.currentTarget.previousElementSibling as HTMLElement | null) ?? null;
                      setAsking(null);
                      option?.focus();
                    }}
                  >
                    <span>
                      {translate("{holder} goes to {text} now. Take it? {holder} is then skipped, and you look at it again.", { holder: holderName, text: o.label })}
                    </span>
                    <button type="button" autoFocus onClick={() => p.onPick(o.target)}>
                      {translate("Take {name}", { name: o.label })}
                    </button>
                    <button type="button" onClick={() => setAsking(null)}>
                      {translate("Cancel")}
                    </button>
                  </div>
                )}
              </div>
            );
          })}
        </div>
      ))}
    </div>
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
