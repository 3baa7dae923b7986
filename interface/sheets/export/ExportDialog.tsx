// The modal "Export to a spreadsheet": which tracks, which columns and platforms, a three-row
// preview, the file options, and the save through the system's save dialog. Nothing here
// touches the catalogue; an export leaves only the file, the kept options, a usage event
// and a notice.

import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { fieldLayout, fieldZones } from "../../catalogue/fields";
import { invoke, type Database } from "../../shell/host";
import { confirmOpen, useGuardedClose } from "../../shell/main/index";
import { currentLocale, translate, translatePlural } from "../../shell/texts";
import { recordUsage } from "../../services/usage";
import { writeCsv, exportFileName } from "./csvWriter";
import { loadExportData, type ExportData } from "./exportData";
import {
  buildExportTable,
  exportFieldList,
  exportPresets,
  exportSeparators,
  matchingPreset,
  presetFields,
  presetPlatforms,
  tracksInScope,
  UNFILED_ID,
  type ExportField,
  type ExportScope,
  type ExportSettings,
  type ScopeInput,
} from "./exportTable";
import { openingSettings, storeExportSettings } from "./settingsStore";
import "./export.css";

export interface ExportDialogProps {
  db: Database;
  lists: readonly { id: string; name: string }[];
  initialScope: ExportScope;
  initialListIds: readonly string[];
  scopeInput: ScopeInput;
  viewLabel: string | null;
  viewFiltered: boolean;
  onClose: () => void;
  onToast: (text: string) => void;
}

// The system's save dialog: the chosen path, or null when the user cancels.
export function pickExportFile(title: string, defaultPath: string): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|save", { title, defaultPath, filters: [{ name: "CSV", extensions: ["csv"] }] });
}

// Names of our own fixed fields are English keys; names from the catalogue's layout are the
// user's (or already shown in the interface language) and are shown as they are.
const OWN_NAMES = new Set(["#", "Title", "List", "Stage", "Board stage", "Date", "Year", "BPM", "Platforms", "Names on platforms", "Releases", "To-do", "Fix notes", "Codes", "Lengths", "Versions folder", "Project folder", "Project file", "Stems folder"]);
const fieldName = (f: ExportField) => (f.key.includes(":") || !OWN_NAMES.has(f.name) ? f.name : translate(f.name));

function Chip(props: { on: boolean; disabled?: boolean; title?: string; onClick?: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      className={`exp-chip${props.on ? " is-on" : ""}`}
      aria-pressed={props.on}
      disabled={props.disabled}
      title={props.title}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

function focusables(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>("button, input, select, textarea, a[href], [tabindex]:not([tabindex='-1'])")].filter(
    (el) => !(el as HTMLButtonElement).disabled,
  );
}

export function ExportDialog(props: ExportDialogProps) {
  const { db, lists, scopeInput, viewLabel, viewFiltered, onToast } = props;
  const card = useRef<HTMLDivElement>(null);
  const [fields] = useState(() => exportFieldList(fieldLayout()));
  const [data, setData] = useState<ExportData | null>(null);
  const [settings, setSettings] = useState<ExportSettings | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [dirty, setDirty] = useState(false);
  const [fileSettingsOpen, setFileSettingsOpen] = useState(false);

  const { requestClose, nudging, scrimProps } = useGuardedClose({
    onClose: props.onClose,
    dirty,
    busy,
    title: translate("Leave the export?"),
    message: translate("The columns and options you picked here are not kept."),
    note: translate("Your catalog is not changed, and no file is written."),
    confirmLabel: translate("Discard"),
    cancelLabel: translate("Keep choosing"),
  });

  useEffect(() => {
    card.current?.focus();
    let live = true;
    loadExportData(db).then(
      (d) => {
        if (!live) return;
        setData(d);
        setSettings(openingSettings(fields, d.platforms, props.initialScope, props.initialListIds));
      },
      (e: unknown) => live && setLoadError(String(e instanceof Error ? e.message : e)),
    );
    return () => {
      live = false;
    };
    // Read once, when the dialog opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const change = (next: Partial<ExportSettings>) => {
    setSettings((s) => (s ? { ...s, ...next } : s));
    setDirty(true);
  };

  const derived = useMemo(() => {
    if (!data || !settings) return null;
    const inScope = tracksInScope(data, settings, scopeInput);
    const preview = buildExportTable(data, settings, scopeInput, fields, 3);
    return {
      inScope,
      preview,
      preset: matchingPreset(settings, fields, data.platforms),
      unfiled: data.tracks.some((t) => !t.listId),
      inProgress: data.tracks.filter((t) => t.stage !== "catalog").length,
    };
  }, [data, settings, scopeInput, fields]);

  const onKeyDown = (e: KeyboardEvent) => {
    if (confirmOpen()) return;
    if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      void requestClose();
    } else if (e.key === "Tab" && card.current) {
      const items = focusables(card.current);
      if (items.length === 0) return;
      e.preventDefault();
      const at = items.indexOf(document.activeElement as HTMLElement);
      const next = e.shiftKey ? (at <= 0 ? items[items.length - 1] : items[at - 1]) : at < 0 || at === items.length - 1 ? items[0] : items[at + 1];
      next.focus();
    }
  };

  const runExport = async () => {
    if (!data || !settings || !derived) return;
    setBusy(true);
    setError(null);
    try {
      const listNames = settings.listIds.map((id) => (id === UNFILED_ID ? "Unfiled" : (lists.find((l) => l.id === id)?.name ?? ""))).filter((n) => n);
      const path = await pickExportFile(translate("Export to a spreadsheet"), exportFileName(settings, listNames, viewLabel, derived.inScope.length));
      if (path === null || path === undefined || path === "") {
        setBusy(false);
        return;
      }
      const table = buildExportTable(data, settings, scopeInput, fields);
      await invoke<null>("save_text_file", { path, contents: writeCsv(table, settings) });
      storeExportSettings(settings);
      recordUsage("export_done");
      onToast(translatePlural(table.rows.length, "Exported {n} track to a spreadsheet.", "Exported {n} tracks to a spreadsheet."));
      props.onClose();
    } catch (e) {
      setError(translate("Export failed: {err}", { err: String(e instanceof Error ? e.message : e) }));
      setBusy(false);
    }
  };

  const head = (
    <header className="exp-head">
      <div>
        <h2 id="exp-title" className="exp-title">
          {translate("Export to a spreadsheet")}
        </h2>
        <p className="exp-sub">
          {loadError !== null
            ? translate("Couldn't read the catalog: {err}", { err: loadError })
            : !derived
              ? translate("Reading the catalog…")
              : translate("A readable table of your catalog — not a backup")}
        </p>
      </div>
      <button type="button" className="exp-x" aria-label={translate("Close")} disabled={busy} onClick={() => void requestClose()}>
        ×
      </button>
    </header>
  );

  let body: ReactNode = (
    <footer className="exp-foot">
      <span className="exp-msg" />
      <button type="button" className="exp-btn" onClick={() => void requestClose()}>
        {translate("Close")}
      </button>
    </footer>
  );

  if (data && settings && derived && loadError === null) {
    const { inScope, preview, preset } = derived;
    const n = inScope.length;
    const viewCount = scopeInput.viewIds?.length ?? 0;
    const selCount = scopeInput.selectionIds.length;
    const platformsOn = settings.fields.platforms === true;
    const aliasesOn = settings.fields.aliases === true;
    const groups = [{ id: "track", name: translate("Track"), hint: translate("Which track this row is") }, ...fieldZones.map((z) => ({ id: z.id, name: translate(z.name), hint: translate(z.hint) }))];
    const togglePlatform = (id: string) => {
      const chosen = new Set(settings.platformIds);
      if (chosen.has(id)) chosen.delete(id);
      else chosen.add(id);
      change({ platformIds: data.platforms.filter((p) => chosen.has(p.id)).map((p) => p.id) });
    };
    const toggleList = (id: string) =>
      change({ listIds: settings.listIds.includes(id) ? settings.listIds.filter((x) => x !== id) : [...settings.listIds, id] });
    const columnCount = preview.header.length;
    const message = error ?? (preview.ambiguous > 0 ? translatePlural(preview.ambiguous, "{n} values contain a semicolon and will read as two on the way back in.", "{n} values contain a semicolon and will read as two on the way back in.") : "");

    body = (
      <>
        <div className="exp-body">
          <section className="exp-sec">
            <div className="exp-label">{translate("Which tracks")}</div>
            <div className="exp-chips">
              <Chip on={settings.scope === "all"} onClick={() => change({ scope: "all" })}>
                {translate("Full catalog")}
              </Chip>
              <Chip on={settings.scope === "lists"} disabled={lists.length === 0} onClick={() => change({ scope: "lists" })}>
                {translate("Lists")}
              </Chip>
              {viewCount > 0 ? (
                <Chip on={settings.scope === "view"} onClick={() => change({ scope: "view" })}>
                  {translate("On screen ({n})", { n: viewCount })}
                </Chip>
              ) : (
                <Chip on={settings.scope === "view"} disabled title={translate("Open the catalog to export what it's showing")}>
                  {translate("On screen")}
                </Chip>
              )}
              {selCount > 0 ? (
                <Chip on={settings.scope === "selection"} onClick={() => change({ scope: "selection" })}>
                  {translate("Selected ({n})", { n: selCount })}
                </Chip>
              ) : (
                <Chip on={settings.scope === "selection"} disabled title={translate("Nothing is ticked in the catalog")}>
                  {translate("Selected")}
                </Chip>
              )}
            </div>
            {settings.scope === "lists" && (
              <div className="exp-chips exp-sub-chips">
                {lists.map((l) => (
                  <Chip key={l.id} on={settings.listIds.includes(l.id)} onClick={() => toggleList(l.id)}>
                    {l.name}
                  </Chip>
                ))}
                {derived.unfiled && (
                  <Chip on={settings.listIds.includes(UNFILED_ID)} title={translate("Tracks that haven't been filed into a list")} onClick={() => toggleList(UNFILED_ID)}>
                    {translate("Unfiled")}
                  </Chip>
                )}
              </div>
            )}
            {settings.scope === "lists" && settings.listIds.length === 0 && <p className="exp-warn">{translate("Tick at least one list.")}</p>}
            {settings.scope === "view" && viewCount > 0 && (
              <p className="exp-note">
                {(viewLabel ?? translate("The catalog")) +
                  (viewFiltered ? translate(", with its search and filters as they are now.") : translate(", in the order you see it."))}
              </p>
            )}
          </section>
          {(settings.scope === "all" || settings.scope === "lists") && derived.inProgress > 0 && (
            <section className="exp-sec">
              <div className="exp-label">{translate("Also include")}</div>
              <div className="exp-chips">
                <Chip on={settings.includeInProgress} onClick={() => change({ includeInProgress: !settings.includeInProgress })}>
                  {translate("Tracks in progress ({n})", { n: derived.inProgress })}
                </Chip>
              </div>
            </section>
          )}
          <section className="exp-sec">
            <div className="exp-label">{translate("Columns")}</div>
            <div className="exp-chips">
              {exportPresets.map((p) => (
                <Chip
                  key={p.id}
                  on={preset === p.id}
                  title={translate(p.hint)}
                  onClick={() => change({ fields: presetFields(p, fields), platformIds: presetPlatforms(p, data.platforms) })}
                >
                  {translate(p.name)}
                </Chip>
              ))}
              {preset === null && <span className="exp-custom">{translate("Custom")}</span>}
            </div>
          </section>
          <div className="exp-groups">
            {groups.map((g) => {
              const own = fields.filter((f) => f.group === g.id);
              if (own.length === 0) return null;
              return (
                <section key={g.id} className={`exp-group${g.id === "distribution" ? " is-wide" : ""}`}>
                  <div className="exp-group-head" title={g.hint}>
                    {g.name}
                  </div>
                  {own.map((f) => {
                    const on = f.locked || settings.fields[f.key] === true;
                    const name = fieldName(f);
                    return (
                      <div key={f.key} className="exp-field-wrap">
                        <label className={`exp-field${on ? "" : " is-off"}`}>
                          <span className="exp-field-name">{name}</span>
                          {f.note && <span className="exp-field-note">{translate(f.note)}</span>}
                          {f.locked && <span className="exp-field-note">{translate("always")}</span>}
                          <input
                            type="checkbox"
                            role="switch"
                            className="exp-switch"
                            checked={on}
                            disabled={f.locked}
                            aria-label={translate("Include {name} in the file", { name })}
                            title={f.locked ? translate("Every row is a track, so every row has a title") : translate("Include this in the file")}
                            onChange={() => change({ fields: { ...settings.fields, [f.key]: !on } })}
                          />
                        </label>
                        {((f.key === "platforms" && platformsOn) || (f.key === "aliases" && aliasesOn)) && data.platforms.length === 0 && (
                          <p className="exp-note">{translate("No platforms yet — add them in Settings.")}</p>
                        )}
                        {f.key === "platforms" && platformsOn && data.platforms.length > 0 && (
                          <div className="exp-platforms">
                            <div className="exp-chips">
                              {data.platforms.map((p) => (
                                <Chip
                                  key={p.id}
                                  on={settings.platformIds.includes(p.id)}
                                  title={p.hidden ? translate("{name} — hidden in the catalog", { name: p.name }) : undefined}
                                  onClick={() => togglePlatform(p.id)}
                                >
                                  {p.name}
                                  {p.hidden && <span className="exp-tag">{translate("hidden")}</span>}
                                </Chip>
                              ))}
                            </div>
                            <div className="exp-links">
                              <button type="button" className="exp-link" onClick={() => change({ platformIds: data.platforms.map((p) => p.id) })}>
                                {translate("All")}
                              </button>
                              <button type="button" className="exp-link" onClick={() => change({ platformIds: data.platforms.filter((p) => !p.hidden).map((p) => p.id) })}>
                                {translate("Visible only")}
                              </button>
                              <button type="button" className="exp-link" onClick={() => change({ platformIds: [] })}>
                                {translate("None")}
                              </button>
                            </div>
                          </div>
                        )}
                      </div>
                    );
                  })}
                </section>
              );
            })}
          </div>
          <section className="exp-sec">
            <div className="exp-preview-head">
              <span>
                <b>{n.toLocaleString(currentLocale())}</b> {translatePlural(n, "track", "tracks")} × <b>{columnCount.toLocaleString(currentLocale())}</b>{" "}
                {translatePlural(columnCount, "column", "columns")}
              </span>
              <button type="button" className="exp-link" onClick={() => setFileSettingsOpen((o) => !o)}>
                {fileSettingsOpen ? translate("Hide file settings") : translate("File settings")}
              </button>
            </div>
            {fileSettingsOpen ? (
              <div className="exp-file">
                <div className="exp-label">{translate("Separator")}</div>
                <div className="exp-chips">
                  {exportSeparators.map((s) => (
                    <Chip key={s.name} on={settings.delimiter === s.value} title={translate(s.hint)} onClick={() => change({ delimiter: s.value })}>
                      {translate(s.name)}
                    </Chip>
                  ))}
                </div>
                <div className="exp-label">{translate("Safety")}</div>
                <div className="exp-chips">
                  <Chip on={settings.bom} title={translate("Without it, Excel on Windows opens non-Latin titles as mojibake")} onClick={() => change({ bom: !settings.bom })}>
                    {translate("UTF-8 mark for Excel")}
                  </Chip>
                  <Chip on={settings.guard} title={translate("A title starting with = or + would otherwise run as a formula")} onClick={() => change({ guard: !settings.guard })}>
                    {translate("Protect from formulas")}
                  </Chip>
                </div>
              </div>
            ) : n === 0 ? (
              <p className="exp-note">{translate("Nothing in this selection to export.")}</p>
            ) : columnCount > 0 ? (
              <div className="exp-preview">
                <table>
                  <thead>
                    <tr>
                      {preview.header.map((h, i) => (
                        <th key={i} title={h}>
                          {h}
                        </th>
                      ))}
                    </tr>
                  </thead>
                  <tbody>
                    {preview.rows.map((row, r) => (
                      <tr key={r}>
                        {row.map((c, i) => (
                          <td key={i} title={c}>
                            {c}
                          </td>
                        ))}
                      </tr>
                    ))}
                  </tbody>
                </table>
              </div>
            ) : null}
          </section>
        </div>
        <footer className="exp-foot">
          <span className="exp-msg" role={error ? "alert" : undefined}>
            {message}
          </span>
          <button type="button" className="exp-btn" onClick={() => void requestClose()}>
            {translate("Cancel")}
          </button>
          <button type="button" className="exp-btn is-main" disabled={busy || n === 0 || columnCount === 0} onClick={() => void runExport()}>
            {busy ? translate("Exporting…") : translatePlural(n, "Export {n} track", "Export {n} tracks", { n: n.toLocaleString(currentLocale()) })}
          </button>
        </footer>
      </>
    );
  }

  return (
    <div className="exp-scrim" {...scrimProps}>
      <div
        ref={card}
        className={`exp-card${nudging ? " is-nudging" : ""}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby="exp-title"
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        {head}
        {body}
      </div>
    </div>
  );
}

