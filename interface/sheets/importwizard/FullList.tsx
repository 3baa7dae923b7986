// The picker's full list: every target grouped, with search, new targets, the question
// before taking a target another column holds, and names on platforms as toggles for a
// column that already holds such names.

import { useEffect, useRef, useState } from "react";
import { translate } from "../../shell/texts";
import { isStatusCell, normaliseHeader } from "../cells";
import { importTargets, targetKey, type ImportTarget } from "../columns";
import type { AliasPlatform } from "../platformwords";
import { SKIP, sameChoice, type PickerProps } from "./pickerTypes";
import { shortColumnName } from "./wizardModel";

interface Option {
  label: string;
  hint: string;
  target: ImportTarget;
  // A name on a platform while the column's target is such a name: pressing adds or removes
  // the platform, and the option reads as what pressing does.
  toggle?: { held: boolean; only: boolean; next: ImportTarget | null };
}

const aliasKey = (a: AliasPlatform) => a.platformId ?? `new:${normaliseHeader(a.name)}`;

// One option per platform you have, then per new platform another column names (once per
// name, when none of yours has it).
function aliasOptions(p: PickerProps & { current: ImportTarget }): Option[] {
  const { context, mapping: m, column: c } = p;
  const platforms: AliasPlatform[] = context.platforms.map((pl) => ({ name: pl.name, platformId: pl.id }));
  const seen = new Set(context.platforms.map((pl) => normaliseHeader(pl.name)));
  m.targets.forEach((t, i) => {
    const named = i === c ? [] : t.kind === "platform" ? [t] : t.kind === "alias" ? [t, ...t.also] : [];
    for (const pl of named) {
      const key = normaliseHeader(pl.name);
      if (pl.platformId !== undefined || seen.has(key)) continue;
      seen.add(key);
      platforms.push({ name: pl.name });
    }
  });
  const held = p.current.kind === "alias" ? [p.current, ...p.current.also].map((a) => ({ name: a.name, platformId: a.platformId })) : null;
  return platforms.map((pl) => {
    const option: Option = {
      label: translate("Name on {names}", { names: pl.name }),
      hint: translate("title as that site knows it"),
      target: { kind: "alias", name: pl.name, platformId: pl.platformId, also: [] },
    };
    if (!held) return option;
    const has = held.some((h) => aliasKey(h) === aliasKey(pl));
    const rest = has ? held.filter((h) => aliasKey(h) !== aliasKey(pl)) : [...held, pl];
    const [first, ...also] = rest;
    return {
      ...option,
      toggle: { held: has, only: has && held.length === 1, next: first ? { kind: "alias", name: first.name, platformId: first.platformId, also } : null },
    };
  });
}

export function FullList(p: PickerProps & { current: ImportTarget; header: string }) {
  const { column: c, mapping: m, analysis, context } = p;
  const [query, setQuery] = useState("");
  const list = useRef<HTMLDivElement>(null);
  // The current choice opens in the middle of the list.
  useEffect(() => {
    const box = list.current;
    const current = box?.querySelector<HTMLElement>(".import-choice[aria-pressed='true']");
    if (box && current) box.scrollTop = current.offsetTop - box.offsetTop - (box.clientHeight - current.offsetHeight) / 2;
  }, []);
  // The option under question, by its group heading and label (options are rebuilt each draw).
  const [asking, setAsking] = useState<string | null>(null);
  const q = query.trim().toLowerCase();
  // A group: its heading, its options and, when it differs from the heading, its name for
  // assistive technology.
  const groups: [string, Option[], string?][] = [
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
  groups.push([translate("Names on platforms"), aliasOptions(p)]);
  // Marks only: the column is offered as a platform or a check first, before the skip.
  const samples = analysis.columns[c]?.samples ?? [];
  const marksFirst = q === "" && samples.length > 0 && samples.every(isStatusCell);
  if (marksFirst) {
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
      translate("This column is a platform or a check"),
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
    .map(([heading, options, name]) => [heading, options.filter((o) => q === "" || heading === translate("Create") || o.label.toLowerCase().includes(q)), name ?? heading] as const)
    .filter(([, options]) => options.length > 0);
  const holderOf = (t: ImportTarget) => {
    const key = targetKey(t);
    return key === undefined ? -1 : m.targets.findIndex((x, i) => i !== c && targetKey(x) === key);
  };
  const choose = (o: Option, key: string) => {
    if (o.toggle) {
      if (o.toggle.next) p.onPickOpen(o.toggle.next);
    } else if (holderOf(o.target) >= 0) setAsking(key);
    else p.onPick(o.target);
  };
  const filtered = shown.flatMap(([heading, options]) =>
    heading === translate("Create") ? [] : options.map((option) => ({ option, key: `${heading}\n${option.label}` })),
  );
  const drawGroup = ([heading, options, groupName]: (typeof shown)[number]) => (
    <div key={heading} role="group" aria-label={groupName}>
      <div className="import-group-head">{heading}</div>
      {options.map((o, i) => {
        const holder = o.toggle ? -1 : holderOf(o.target);
        const holderName = holder >= 0 ? shortColumnName(analysis.columns[holder]?.header ?? "", holder) : "";
        const key = `${heading}\n${o.label}`;
        return (
          <div key={i}>
            <button
              type="button"
              className="import-choice"
              aria-pressed={o.toggle ? o.toggle.held : sameChoice(o.target, p.current)}
              aria-disabled={o.toggle?.only || undefined}
              onClick={() => choose(o, key)}
            >
              <span>{o.label}</span>{" "}
              {holder >= 0 ? (
                <span className="import-note" aria-label={translate("Taken by {name}", { name: holderName })}>
                  {translate("taken by {name}", { name: holderName })}
                </span>
              ) : (
                <span className="import-note">
                  {o.toggle ? (o.toggle.only ? translate("this column") : o.toggle.held ? translate("remove") : translate("add to this column")) : o.hint}
                </span>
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
  );
  return (
    <div className="import-full" ref={list}>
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
      {marksFirst && drawGroup(shown[0])}
      <div role="group" aria-label={translate("Skip this column")}>
        <button type="button" className="import-choice" aria-pressed={p.current.kind === "skip"} onClick={() => p.onPick(SKIP)}>
          <span>{translate("Skip this column")}</span> <span className="import-note">{translate("nothing is imported")}</span>
        </button>
      </div>
      {shown.slice(marksFirst ? 1 : 0).map(drawGroup)}
    </div>
  );
}

