// The card's zones: each field of the layout drawn by its key in its zone, in layout order.
// A zone in which nothing is drawn is left out.

import { useRef, type CSSProperties, type ReactNode } from "react";
import { translate } from "../../shell/texts";
import { fieldZones, hasCheckMark, type FieldItem, type ZoneId } from "../fields";
import { SearchFieldOverlay } from "../search";
import { AutoText, CheckRow, CopyButton, copyText, FieldRow } from "./fieldParts";
import { PlatformRows, type PlatformRowsProps } from "./PlatformRows";
import { cardFilesSection, cardReleasesBlock, type CardFilesContext } from "./slots";
import { TagLineEditor, type TagLineEditorProps } from "./TagLineEditor";
import { VocabPicker } from "./VocabPicker";

export interface ZoneCtx {
  trackId: string;
  storedIsrc: string | null;
  guard(what: string, write: () => unknown): Promise<boolean>;
  inProgress: boolean;
  layout: readonly FieldItem[];
  query: string;
  fill: boolean;
  isOpen(zone: ZoneId): boolean;
  toggle(zone: ZoneId): void;
  notice(text: string): void;
  platforms: PlatformRowsProps;
  setNamesEdit(on: boolean): void;
  // Metadata
  bpm: string;
  musicalKey: string;
  setBpm(v: string): void;
  setKey(v: string): void;
  saveBasics(): void;
  // A vocabulary list's own name, or the default one translated.
  listName(listId: string, english: string): string;
  vocab(listId: string): { values: string[]; options: string[]; onChange(values: string[]): void; enabled: boolean };
  onFind?(listId: string, value: string): void;
  tagLine: Omit<TagLineEditorProps, "label" | "collapseKey">;
  tagCount: number;
  text(key: string): { value: string; onChange(v: string): void; onBlur(): void; onClear(): void; name: string; placeholder: string };
  codes: { isrc: string; iswc: string; set(code: "isrc" | "iswc", v: string): void; save(): void; clear(code: "isrc" | "iswc"): void };
  attributes: Record<string, readonly string[]>;
  check(id: string, name: string, done: boolean): void;
  rise(i: number): CSSProperties | undefined;
  // What the Files zone's registered contents are drawn with.
  files?: CardFilesContext;
}

const leaveOnEnter = (e: React.KeyboardEvent<HTMLInputElement>) => {
  if (e.key === "Enter") e.currentTarget.blur();
};

function drawField(item: FieldItem, c: ZoneCtx): ReactNode {
  const copy = (label: string) => (v: string) => void copyText(v, label, c.notice);
  const picker = (listId: string, label: string) => {
    const v = c.vocab(listId);
    if (!v.enabled) return null;
    return (
      <FieldRow key={listId} label={label} align="start" field={listId} noFill copyValue={v.values.join(", ")} onCopy={() => copy(label)(v.values.join(", "))}
        onClear={() => v.onChange([])}>
        <VocabPicker listId={listId} label={label} values={v.values} options={v.options} onChange={v.onChange} query={c.query} disabled={c.fill}
          onFind={c.onFind && ((value) => c.onFind?.(listId, value))} onCopy={copy(label)} />
      </FieldRow>
    );
  };
  switch (item.key) {
    case "platforms": {
      const releases = c.inProgress ? null : cardReleasesBlock()?.({ trackId: c.trackId, isrc: c.storedIsrc, guard: c.guard, notice: c.notice });
      return (
        <div key="platforms" className="card-platforms-field">
          <PlatformRows {...c.platforms} />
          {releases}
        </div>
      );
    }
    case "genresub":
      return (
        <div key="genresub" className="card-pair">
          {picker("genre", c.listName("genre", "Genre"))}
          {picker("subgenre", c.listName("subgenre", "Subgenre"))}
        </div>
      );
    case "mood":
      return picker("mood", item.name);
    case "usecase":
      return picker("theme", item.name);
    case "bpm":
      return (
        <FieldRow key="bpm" label={translate("BPM")} field="bpm" copyValue={c.bpm} onCopy={() => copy(translate("BPM"))(c.bpm)}>
          {c.fill ? (
            <span data-fill={c.bpm || undefined}>{c.bpm}</span>
          ) : (
            <MatchBox label={translate("BPM")} value={c.bpm} query={c.query} numeric placeholder={translate("Add BPM, e.g. 120…")}
              onChange={c.setBpm} onBlur={c.saveBasics} onKeyDown={leaveOnEnter} />
          )}
        </FieldRow>
      );
    case "musicalKey":
      return (
        <FieldRow key="musicalKey" label={translate("Key")} field="musicalKey" copyValue={c.musicalKey} onCopy={() => copy(translate("Key"))(c.musicalKey)}>
          {c.fill ? (
            <span data-fill={c.musicalKey || undefined}>{c.musicalKey}</span>
          ) : (
            <MatchBox label={translate("Key")} value={c.musicalKey} query={c.query} maxLength={24} placeholder={translate("Add key…")}
              onChange={c.setKey} onBlur={c.saveBasics} onKeyDown={leaveOnEnter} />
          )}
        </FieldRow>
      );
    case "tags": {
      const t = c.text("tags");
      const line = c.tagLine;
      return (
        <FieldRow key="tags" label={item.name} align="start" field="tags" labelNote={c.tagCount || undefined} copyValue={t.value} onCopy={() => copy(item.name)(t.value)} onClear={t.onClear} noFill>
          {c.fill ? (
            <span data-fill={t.value || undefined}>{t.value}</span>
          ) : (
            <>
              <TagLineEditor {...line} label={item.name} collapseKey={c.trackId} query={c.query} />
              <CopyButton value={t.value} label={item.name} notice={c.notice} variant="ghost" />
            </>
          )}
        </FieldRow>
      );
    }
    case "desc":
      return textBox("desc", c);
    case "notes":
      return null;
    case "codes":
      return (["isrc", "iswc"] as const).map((code) => {
        const label = code.toUpperCase();
        const value = c.codes[code];
        return (
          <FieldRow key={code} label={label} field={code} copyValue={value} onCopy={() => copy(label)(value)} onClear={() => c.codes.clear(code)}>
            <MatchBox label={label} value={value} query={c.query} readOnly={c.fill} onChange={(v) => c.codes.set(code, v)} onBlur={c.codes.save} />
            <CopyButton value={value} label={label} notice={c.notice} variant="ghost" />
          </FieldRow>
        );
      });
  }
  if (item.kind === "check") {
    const id = item.key.slice("check:".length);
    const done = hasCheckMark(c.attributes, id);
    return <CheckRow key={item.key} name={item.name} done={done} disabled={c.fill} onChange={(v) => c.check(id, item.name, v)} />;
  }
  if (item.key.startsWith("attr:")) {
    const id = item.key.slice("attr:".length);
    if (item.kind === "vocab") return picker(id, item.name);
    if (item.kind === "text") return textBox(item.key, c);
  }
  // Versions, stems and path fields are drawn by the files section.
  return null;
}

function textBox(key: string, c: ZoneCtx): ReactNode {
  const t = c.text(key);
  return (
    <FieldRow key={key} label={t.name} align="start" field={key} copyValue={t.value} onCopy={() => void copyText(t.value, t.name, c.notice)} onClear={t.onClear}>
      <AutoText value={t.value} onChange={t.onChange} onBlur={t.onBlur} placeholder={t.placeholder} label={t.name} minHeight={52} collapseKey={c.trackId} query={c.query}
        corner={<CopyButton value={t.value} label={t.name} notice={c.notice} variant="ghost" />} />
    </FieldRow>
  );
}

export function CardZones(c: ZoneCtx) {
  const out: ReactNode[] = [];
  for (const zone of fieldZones) {
    if (zone.id === "distribution" && c.inProgress) continue;
    const items = c.layout.filter((i) => i.enabled && i.zone === zone.id);
    const drawn = items.map((i) => drawField(i, c)).filter((n) => n !== null && n !== undefined);
    const files = zone.id === "files" && c.files ? cardFilesSection()?.(c.files) : null;
    if (files) drawn.push(files);
    if (drawn.length === 0) continue;
    const open = c.isOpen(zone.id);
    const hasRows = zone.id === "distribution" && c.platforms.rows.length > 0;
    out.push(
      <section key={zone.id} className="card-zone card-rise" data-zone={zone.id} style={c.rise(out.length + 1)}>
        <div className="card-zone-head">
          <button type="button" className="card-zone-toggle pzone-toggle" data-fill-pass aria-expanded={open} onClick={() => c.toggle(zone.id)}>
            {open ? "▾" : "▸"} {translate(zone.name)}
          </button>
          {hasRows && (
            <label className="card-names-switch" title={translate("Rename this track per platform")}>
              <input type="checkbox" role="switch" checked={c.platforms.namesEdit} aria-label={translate("Rename this track per platform")}
                onChange={(e) => c.setNamesEdit(e.target.checked)} />
              {translate("Edit names")}
            </label>
          )}
        </div>
        {open && <div className="card-zone-body">{drawn}</div>}
      </section>,
    );
  }
  return <>{out}</>;
}

// A one-line box with the search's matches laid over it while it isn't being edited.
function MatchBox(p: {
  label: string;
  value: string;
  query: string;
  placeholder?: string;
  numeric?: boolean;
  maxLength?: number;
  readOnly?: boolean;
  onChange(v: string): void;
  onBlur(): void;
  onKeyDown?(e: React.KeyboardEvent<HTMLInputElement>): void;
}) {
  const box = useRef<HTMLInputElement>(null);
  return (
    <span className="card-code">
      <input
        ref={box}
        value={p.value}
        aria-label={p.label}
        placeholder={p.placeholder}
        inputMode={p.numeric ? "numeric" : undefined}
        maxLength={p.maxLength}
        readOnly={p.readOnly}
        onChange={(e) => p.onChange(e.target.value)}
        onBlur={p.onBlur}
        onKeyDown={p.onKeyDown}
      />
      <SearchFieldOverlay field={box} value={p.value} query={p.query} />
    </span>
  );
}
