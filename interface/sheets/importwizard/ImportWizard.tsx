// The import dialog: reads the chosen sheet, proposes a target for every column, lets the
// user choose the list and what happens to tracks and numbers already there, names what
// still stands in the way, and runs the import after a safety copy. Nothing is written while
// the user sets up.

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { confirmOpen, useGuardedClose } from "../../shell/main/index";
import { normaliseHeader, rowTitle } from "../cells";
import { analyseSheet, discoListColumn, findHeaderRow, workColumnName as workName, type ImportTarget, type SheetAnalysis } from "../columns";
import { ColumnPicker, type PickerMode } from "./ColumnPicker";
import { decideWords, giveBack, initialMapping, markDone, switchTitleColumn, nextUndone, notLookedAt, pickTarget, type Mapping } from "./mapping";
import { dataRowsOf, previewNewStages, previewReleases, type DuplicatePolicy, type ImportPlan, type ImportResult, type NumberPolicy } from "../importengine";
import type { SpreadsheetFile } from "../reading";
import { runImport, type RunProgress } from "./runImport";
import { useSheet } from "./useSheet";
import type { WelcomeStart } from "./importFlow";
import {
  defaultListWords, firstListChoice, footerLine, shortColumnName, unknownMarks, importBlocker, importButtonLabel, importCounts, prepareRows, readCatalogFacts,
  resolveListName, titleChain, type CatalogFacts,
} from "./wizardModel";
import { columnPhrase } from "./phrases";
import { LoadingView } from "./LoadingView";
import { scrollColumnToLeft, SheetPreview } from "./SheetPreview";
import { WizardSummary, type ListOption, type Panel } from "./WizardSummary";
import { introSeen, markIntroSeen, PicturePages, PICTURE_PAGES, scrollGrid, Tour, tourFacts } from "../importguide";
import "./importWizard.css";

export interface ImportWizardProps {
  db: Database;
  source: SpreadsheetFile;
  lists: readonly ListOption[];
  activeListId: string;
  // Where the guide starts when it hasn't been seen: its pictures, or the tour's opening card
  // after the first import's own picture dialog.
  welcomeStart?: WelcomeStart;
  onCancel(): void;
  onDone(result: ImportResult): void;
}

const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

// The guide over the wizard: its picture pages, or the tour (which may go back to the
// pictures unless it started after the first import's own dialog).
type Guide = { kind: "none" } | { kind: "pictures"; page: number } | { kind: "tour"; back: boolean };

export function ImportWizard({ db, source, lists, activeListId, welcomeStart = "pictures", onCancel, onDone }: ImportWizardProps) {
  const [guide, setGuide] = useState<Guide>(() =>
    introSeen() ? { kind: "none" } : welcomeStart === "bridge" ? { kind: "tour", back: false } : { kind: "pictures", page: 0 },
  );
  const [sheetIndex, setSheetIndex] = useState(0);
  const reading = useSheet(source, sheetIndex);
  const [facts, setFacts] = useState<CatalogFacts | null>(null);
  const [factsError, setFactsError] = useState("");
  const [headerChoice, setHeaderChoice] = useState<{ sheet: number; row: number } | null>(null);
  const [listId, setListId] = useState<string | null>(() => firstListChoice(lists, activeListId));
  const [newListName, setNewListName] = useState<string | null>(null);
  const [typing, setTyping] = useState<string | null>(null);
  const [policy, setPolicy] = useState<DuplicatePolicy>("skip");
  const [numbers, setNumbers] = useState<NumberPolicy>("keep");
  const [panel, setPanel] = useState<Panel | null>(null);
  const [dirty, setDirty] = useState(false);
  const [saving, setSaving] = useState(false);
  const [run, setRun] = useState<RunProgress | null>(null);
  const [footerError, setFooterError] = useState("");
  const stopAsked = useRef(false);
  const discoNames = useRef(new Set<string>());
  const dialog = useRef<HTMLDivElement>(null);
  const busy = saving || run !== null;
  const multi = source.sheetNames.length > 1;

  useEffect(() => {
    let live = true;
    readCatalogFacts(db).then(
      (f) => live && setFacts(f),
      (e: unknown) => live && setFactsError(e instanceof Error ? e.message : String(e)),
    );
    return () => {
      live = false;
    };
  }, [db]);

  const prepared = useMemo(() => (reading.sheet ? prepareRows(reading.sheet.rows) : null), [reading.sheet]);
  const foundHeaderRow = useMemo(() => (prepared ? findHeaderRow(prepared.rows) : -1), [prepared]);
  const headerRow = headerChoice?.sheet === sheetIndex ? headerChoice.row : foundHeaderRow;
  const analysis = useMemo(
    () => (prepared && facts ? analyseSheet(prepared.rows, facts.context, headerRow) : null),
    [prepared, facts, headerRow],
  );
  const loading = !analysis || !facts || !prepared;
  // The mapping and the open picker belong to one analysis; a new one starts from its suggestions.
  const [mapState, setMapState] = useState<{ of: SheetAnalysis; m: Mapping } | null>(null);
  const [picker, setPicker] = useState<{ of: SheetAnalysis; column: number; mode: PickerMode } | null>(null);
  const mapping = useMemo(
    () => (analysis && facts ? (mapState?.of === analysis ? mapState.m : initialMapping(analysis, facts.context)) : null),
    [analysis, facts, mapState],
  );
  const openPicker = picker && picker.of === analysis ? picker : null;
  const targets = useMemo(() => mapping?.targets ?? [], [mapping]);
  const chain = useMemo(() => (analysis && mapping ? titleChain(targets, analysis.titleLike, mapping.switchedOff) : []), [analysis, mapping, targets]);
  const named = useMemo(
    () => (analysis ? (chain.length > 0 ? analysis.dataRows.filter((row) => rowTitle(row, chain) !== "") : analysis.dataRows) : []),
    [analysis, chain],
  );
  const undone = mapping ? notLookedAt(mapping) : [];
  const change = (next: Mapping) => {
    if (!analysis) return;
    setMapState({ of: analysis, m: next });
    setDirty(true);
  };
  const focusAfterLook = () =>
    setTimeout(() => {
      const root = dialog.current;
      const target =
        root?.querySelector<HTMLElement>("[data-guide='yellow']") ??
        root?.querySelector<HTMLElement>("[data-guide='import']:not(:disabled)") ??
        root?.querySelector<HTMLElement>("[data-change-row] button");
      target?.focus();
    });
  // Opening from the look walk brings the column to the grid's left edge.
  const showColumn = (column: number | null, mode?: PickerMode, scroll = false) => {
    if (!analysis || !mapping) return;
    if (column === null) {
      setPicker(null);
      return;
    }
    if (scroll) setTimeout(() => scrollColumnToLeft(dialog.current, column));
    setPanel(null);
    const target = mapping.targets[column];
    setPicker({ of: analysis, column, mode: mode ?? (target?.kind === "platformList" ? "words" : mapping.look.includes(column) ? "choices" : "all") });
  };
  // After a pick: a look-list column stays open unless every look-list column is done.
  const afterPick = (next: Mapping, column: number) => {
    if (!next.look.includes(column)) {
      setPicker(null);
      focusHeader(column);
    } else if (notLookedAt(next).length === 0) {
      setPicker(null);
      focusAfterLook();
    } else if (analysis) {
      setPicker({ of: analysis, column, mode: next.targets[column]?.kind === "platformList" ? "words" : "choices" });
      setTimeout(() => dialog.current?.querySelector<HTMLElement>(".import-picker [data-next]")?.focus());
    }
  };
  const closePicker = useCallback(() => setPicker(null), []);
  const focusHeader = (column: number) =>
    setTimeout(() => dialog.current?.querySelector<HTMLElement>(`button[data-header='${column}']`)?.focus());
  const pick = (column: number, target: ImportTarget) => {
    if (!mapping) return;
    const next = pickTarget(mapping, column, target);
    change(next);
    afterPick(next, column);
  };
  const next = () => {
    if (!mapping || !openPicker) return;
    const column = openPicker.column;
    let m = mapping;
    if (m.look.includes(column) && !m.done.has(column)) {
      m = markDone(m, column);
      change(m);
      if (notLookedAt(m).length === 0) {
        setPicker(null);
        focusAfterLook();
        return;
      }
    }
    const after = nextUndone(m, column);
    if (after === null || after === column) {
      setPicker(null);
      focusAfterLook();
    } else showColumn(after, undefined, true);
  };
  const back = () => {
    if (!mapping || !openPicker) return;
    const at = mapping.look.indexOf(openPicker.column);
    if (at > 0) showColumn(mapping.look[at - 1]);
  };
  const counts = useMemo(
    () => (analysis && facts ? importCounts(analysis, targets, chain, facts, policy) : null),
    [analysis, facts, targets, chain, policy],
  );

  // A DISCO export whose list column marks every row names the list, once per name found.
  useEffect(() => {
    if (!prepared?.disco || !analysis || headerRow < 0) return;
    const column = discoListColumn(prepared.rows[headerRow], dataRowsOf(prepared.rows, headerRow));
    if (!column?.all || discoNames.current.has(column.name.trim().toLowerCase())) return;
    discoNames.current.add(column.name.trim().toLowerCase());
    const same = lists.find((l) => sameName(l.name, column.name));
    if (same) {
      setListId(same.id);
      setNewListName(null);
    } else setNewListName(column.name.trim());
  }, [prepared, analysis, headerRow, lists]);

  // A typed name becomes the choice: an existing list of that name, else the new list's name.
  const resolveTyping = useCallback((): { listId: string | null; newListName: string | null } => {
    let next = { listId, newListName };
    if (typing !== null) {
      const resolved = resolveListName(typing, lists);
      if (resolved && "listId" in resolved) next = { listId: resolved.listId, newListName: null };
      else if (resolved) next = { listId: null, newListName: resolved.newName };
      if (resolved) {
        setListId(next.listId);
        setNewListName(next.newListName);
        setDirty(true);
      }
      setTyping(null);
    }
    return next;
  }, [typing, listId, newListName, lists]);

  // A closing panel hands the focus back to the control that opens it.
  const focusOpener = (closing: Panel) =>
    setTimeout(() => {
      const root = dialog.current;
      const el =
        closing === "row"
          ? (root?.querySelector<HTMLElement>("[data-change-row] button") ?? root?.querySelector<HTMLElement>("[data-opens='row-corner']"))
          : root?.querySelector<HTMLElement>(`[data-opens='${closing}']`);
      el?.focus();
    });
  const openPanel = (next: Panel | null) => {
    if (panel === "list" && next !== null) resolveTyping();
    if (next === null && panel === "list") setTyping(null);
    if (next !== null) setPicker(null);
    if (next === null && panel !== null) focusOpener(panel);
    setPanel(next);
  };
  const closePanel = () => {
    if (panel !== null) focusOpener(panel);
    setPanel(null);
  };

  const hasTitle = chain.length > 0;
  const blocker =
    loading || !counts
      ? null
      : importBlocker({
          hasTitle,
          headerRow,
          foundHeaderRow,
          hasList: listId !== null || newListName !== null,
          typingBlank: typing !== null && typing.trim() === "",
          rows: counts.rows,
          insert: counts.insert,
          update: counts.update,
        });

  const guard = useGuardedClose({
    onClose: onCancel,
    dirty,
    busy,
    title: translate("Leave the import?"),
    message: translate("If you stop now, everything you set up here is lost."),
    note: translate("Your catalog and your file are not changed."),
    confirmLabel: translate("Discard setup"),
    cancelLabel: translate("Keep setting up"),
  });

  useEffect(() => {
    if (guide.kind === "none") dialog.current?.focus();
    // Only the dialog's opening takes the focus.
  }, []);

  // Registered as the render is committed, so a key pressed the moment the guide
  // is gone already reaches the handler that knows it is gone.
  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (confirmOpen() || guide.kind !== "none") return;
      if (e.code === "KeyN" || e.key === "n" || e.key === "N") {
        const el = e.target as HTMLElement | null;
        const typing = el?.tagName === "INPUT" || el?.tagName === "TEXTAREA" || el?.isContentEditable;
        if (typing || e.ctrlKey || e.altKey || e.metaKey || loading || busy || !mapping) return;
        if (openPicker) {
          if (mapping.look.includes(openPicker.column)) next();
        } else if (undone.length > 0) showColumn(undone[0], undefined, true);
        return;
      }
      if (e.key === "Tab") {
        keepFocusInside(e);
        return;
      }
      if (e.key !== "Escape") return;
      e.preventDefault();
      if (openPicker) {
        setPicker(null);
        focusHeader(openPicker.column);
      } else if (panel !== null) {
        if (panel === "list") setTyping(null);
        closePanel();
      } else void guard.requestClose();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  });

  // Tab and Shift+Tab go round the dialog's enabled controls, or the open picker's own.
  const keepFocusInside = (e: KeyboardEvent) => {
    const root = dialog.current;
    if (!root) return;
    const active = document.activeElement as HTMLElement | null;
    const scope = active?.closest<HTMLElement>(".import-picker") ?? root;
    // Only one column header at a time is in the tab order (the others have tabindex -1).
    const items = [...scope.querySelectorAll<HTMLElement>("button, input, [tabindex]")].filter(
      (el) =>
        el.tabIndex >= 0 && !(el as HTMLButtonElement).disabled && el.getClientRects().length > 0 && (scope !== root || !el.closest(".import-picker")),
    );
    if (items.length === 0) return;
    const at = active ? items.indexOf(active) : -1;
    const next = e.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : at < 0 || at === items.length - 1 ? 0 : at + 1;
    e.preventDefault();
    items[next].focus();
  };

  const startRun = async () => {
    if (!hasTitle || busy || !prepared || !analysis || !facts) return;
    const choice = resolveTyping();
    if (choice.listId === null && choice.newListName === null) return;
    stopAsked.current = false;
    setFooterError("");
    setSaving(true);
    const plan: ImportPlan = {
      targets,
      listId: choice.newListName === null ? (choice.listId ?? undefined) : undefined,
      newListName: choice.newListName ?? undefined,
      onDuplicate: policy,
      titleFrom: chain,
      onNumberCollision: numbers,
      headerRow,
      listWords: defaultListWords(analysis.dataRows, targets, chain, facts.context, mapping?.words),
      mapContext: facts.context,
    };
    const outcome = await runImport(db, source.fileName, prepared.rows, plan, {
      onStart: (total) => {
        setSaving(false);
        setRun({ done: 0, total });
      },
      onProgress: setRun,
      shouldAbort: () => stopAsked.current,
    });
    setSaving(false);
    if ("result" in outcome) {
      onDone(outcome.result);
      return;
    }
    setRun(null);
    setFooterError(outcome.error);
  };

  const extras = useMemo(() => {
    if (!analysis || !facts || !prepared) return null;
    const find = (key: string) => targets.findIndex((t) => t.kind === "track" && t.key === key);
    const releaseCols = [find("upc"), find("release")].filter((c) => c >= 0);
    const heads = headerRow >= 0 ? prepared.rows[headerRow] : [];
    const skippedWork = (name: string) =>
      analysis.columns.some((c) => analysis.workColumns.includes(c.header) && targets[c.index]?.kind === "skip" && workName(c.header) === name);
    return {
      releases:
        releaseCols.length > 0 ? previewReleases(analysis.dataRows, { targets, onDuplicate: policy, titleFrom: chain }, facts.titles, facts.releases).releases : 0,
      releaseColumns: releaseCols.every((c) => (heads[c] ?? "").trim() !== "") ? releaseCols.map((c) => shortColumnName(heads[c] ?? "", c)) : null,
      newStages: previewNewStages(analysis.dataRows, targets, policy, chain, facts.context.stageNames, facts.titles),
      workLeftOut: ["To-do", "Fix notes"].filter(skippedWork),
      folded: prepared.folded,
      orphans: prepared.orphans,
    };
  }, [analysis, facts, prepared, targets, policy, chain, headerRow]);
  const sheetName = source.sheetNames[sheetIndex] ?? "";
  const headers = prepared && headerRow >= 0 ? prepared.rows[headerRow] : [];
  const footer =
    loading || !analysis
      ? ""
      : footerLine({
          blocker,
          notLookedAt: undone.length,
          unknownMarks: unknownMarks(named, targets, headers),
          links: reading.sheet?.links ?? 0,
          colored: reading.sheet?.colored ?? 0,
          titleFrom:
            chain.length > 0 && normaliseHeader(headers[chain[0]] ?? "") !== "title"
              ? chain.map((c) => shortColumnName(headers[c] ?? "", c))
              : null,
        });
  const disabledButton = loading || blocker !== null;

  // The tour's facts, from the counts the summary shows and the columns as they stand now.
  const chosenList = newListName === null ? lists.find((l) => l.id === listId) : undefined;
  const facts4tour = useMemo(
    () =>
      loading || !analysis || !counts || !facts
        ? null
        : tourFacts({
            insert: counts.insert,
            listName: chosenList?.name ?? (newListName || translate("a new list")),
            inCatalog: counts.inCatalog,
            policy,
            titleColumn: chain[0] ?? -1,
            rows: named,
            targets,
            context: facts.context,
            undone,
            columnName: (c) => shortColumnName(analysis.columns[c]?.header ?? "", c),
          }),
    // `undone` is new on every render; its columns are what count.
    [loading, analysis, counts, facts, chosenList, newListName, policy, chain, named, targets, undone.join(",")],
  );
  const showGuide = () => {
    if (panel === "list") resolveTyping();
    setPanel(null);
    setPicker(null);
    setGuide({ kind: "pictures", page: 0 });
  };
  const endGuide = () => {
    markIntroSeen();
    setPicker(null);
    scrollGrid(dialog.current, null);
    setGuide({ kind: "none" });
    focusAfterLook();
  };

  return (
    <div className="import-scrim" {...(run || saving || openPicker ? {} : guard.scrimProps)}>
      <div
        ref={dialog}
        className={"import-dialog" + (guard.nudging ? " import-nudge" : "") + (guide.kind === "pictures" ? " import-with-pictures" : "")}
        role="dialog"
        aria-modal="true"
        aria-label={translate("Import tracks")}
        tabIndex={-1}
      >
        <header className="import-head">
          <h2>{translate("Import tracks")}</h2>
          <span className="import-file" title={source.fileName}>
            {source.fileName}
            {multi && translate(", sheet “{name}”", { name: sheetName })}
          </span>
          {prepared?.disco && !loading && <span className="import-note">{translate("This is a DISCO export. Columns are set up for it.")}</span>}
          {multi && !loading && guide.kind === "none" && (
            <button type="button" className="import-link" data-opens="sheet" disabled={busy} onClick={() => openPanel(panel === "sheet" ? null : "sheet")}>
              {translate("Change sheet")}
            </button>
          )}
          {guide.kind === "none" && (
            <button type="button" className="import-help" aria-label={translate("How the import works")} title={translate("How the import works")} disabled={busy} onClick={showGuide}>
              ?
            </button>
          )}
          <button type="button" className="import-close" aria-label={translate("Close")} title={translate("Close")} disabled={busy} onClick={() => void guard.requestClose()}>
            ×
          </button>
        </header>
        {guide.kind === "pictures" ? (
          <PicturePages
            page={guide.page}
            onPage={(page) => setGuide({ kind: "pictures", page })}
            onFinish={() => setGuide({ kind: "tour", back: true })}
            onSkip={endGuide}
            onEscape={endGuide}
          />
        ) : (
        <>
        <div className="import-body">
          {loading ? (
            <LoadingView
              source={source}
              sheetName={sheetName}
              error={reading.error || factsError}
              progress={reading.progress}
              sheetIndex={sheetIndex}
              onSheet={(i) => {
                setDirty(true);
                setSheetIndex(i);
              }}
            />
          ) : (
            counts &&
            extras && (
              <>
              <WizardSummary
                counts={counts}
                extras={extras}
                lookTotal={mapping?.look.length ?? 0}
                undone={undone.length}
                lookOpen={openPicker !== null && (mapping?.look.includes(openPicker.column) ?? false)}
                onLook={() => undone.length > 0 && showColumn(undone[0], undefined, true)}
                hasTitle={hasTitle}
                lists={lists}
                listId={listId}
                newListName={newListName}
                typing={typing}
                policy={policy}
                numbers={numbers}
                rows={prepared.rows}
                headerRow={headerRow}
                sheetNames={source.sheetNames}
                sheetIndex={sheetIndex}
                blocker={blocker}
                panel={panel}
                onPanel={openPanel}
                onChooseList={(id) => {
                  setDirty(true);
                  setListId(id);
                  setNewListName(null);
                  setTyping(null);
                  closePanel();
                }}
                onTyping={setTyping}
                onResolveTyping={resolveTyping}
                onPolicy={(v) => {
                  setDirty(true);
                  setPolicy(v);
                  closePanel();
                }}
                onNumbers={(v) => {
                  setDirty(true);
                  setNumbers(v);
                  closePanel();
                }}
                onHeaderRow={(row) => {
                  setDirty(true);
                  setHeaderChoice({ sheet: sheetIndex, row });
                  closePanel();
                }}
                onSheet={(i) => {
                  setDirty(true);
                  setSheetIndex(i);
                  closePanel();
                }}
              />
              <SheetPreview
                headers={headerRow >= 0 ? prepared.rows[headerRow] : []}
                targets={targets}
                context={facts.context}
                dataRows={analysis.dataRows}
                headerRow={headerRow}
                chain={chain}
                existingTitles={facts.titles}
                dimExisting={policy === "skip"}
                rowPanelOpen={panel === "row"}
                onRowPanel={() => openPanel(panel === "row" ? null : "row")}
                needsLook={new Set(undone)}
                phrases={targets.map((t, i) =>
                  columnPhrase(t, analysis.columns[i]?.header ?? "", facts.context, analysis.columns[i]?.filled ?? 0, analysis.columns[i]?.skipNote),
                )}
                done={mapping?.done ?? new Set()}
                displaced={new Set(mapping?.displaced.keys() ?? [])}
                words={mapping?.words ?? new Map()}
                openColumn={openPicker?.column ?? null}
                onHeader={(column) => showColumn(openPicker?.column === column ? null : column)}
              />
              {openPicker && mapping && (
                <ColumnPicker
                  column={openPicker.column}
                  mode={openPicker.mode}
                  mapping={mapping}
                  analysis={analysis}
                  context={facts.context}
                  named={named}
                  onMode={(mode) => showColumn(openPicker.column, mode)}
                  onPick={(target) => pick(openPicker.column, target)}
                  onPickOpen={(target) => change(pickTarget(mapping, openPicker.column, target))}
                  onClose={closePicker}
                  onGiveBack={() => {
                    const after = giveBack(mapping, openPicker.column);
                    change(after);
                    afterPick(after, openPicker.column);
                  }}
                  onNext={next}
                  onBack={back}
                  onWords={(decisions, words) => {
                    const after = decideWords(mapping, openPicker.column, decisions, words);
                    change(after);
                    if (after.done.has(openPicker.column) && !mapping.done.has(openPicker.column)) afterPick(after, openPicker.column);
                  }}
                  onAssumed={(assumed) => change(pickTarget(mapping, openPicker.column, { kind: "platformList", assumed }, false))}
                  chain={chain}
                  onSwitchTitle={(column) => change(switchTitleColumn(mapping, column))}
                />
              )}
              </>
            )
          )}
        </div>
        <footer className="import-foot">
          {saving ? (
            <span className="import-foot-line">{translate("Saving a copy of your catalog first…")}</span>
          ) : run ? (
            <>
              <div className="import-bar" role="progressbar" aria-valuemin={0} aria-valuemax={run.total} aria-valuenow={run.done}>
                <div style={{ width: `${run.total > 0 ? (100 * run.done) / run.total : 0}%` }} />
              </div>
              <span className="import-foot-line">
                {run.stage === "releases"
                  ? translate("Saving releases… {done} of {total}", { done: run.done, total: run.total })
                  : translate("Importing… {done} of {total} rows", { done: run.done, total: run.total })}
              </span>
              <button type="button" onClick={() => (stopAsked.current = true)}>
                {translate("Stop")}
              </button>
            </>
          ) : (
            <>
              <span className={"import-foot-line" + (footerError ? " import-error" : "")} aria-live="polite">
                {footerError || footer}
              </span>
              <button type="button" onClick={() => void guard.requestClose()}>
                {translate("Cancel")}
              </button>
              <button
                type="button"
                data-guide="import"
                className={"import-go" + (undone.length > 0 ? " import-outlined" : "")}
                disabled={disabledButton}
                onClick={() => void startRun()}
              >
                {importButtonLabel(counts?.insert ?? 0, counts?.update ?? 0)}
              </button>
            </>
          )}
        </footer>
        </>
        )}
      </div>
      {guide.kind === "tour" && (
        <Tour
          root={dialog}
          facts={facts4tour}
          canGoBack={guide.back}
          onBackToPictures={() => setGuide({ kind: "pictures", page: PICTURE_PAGES - 1 })}
          onEnd={endGuide}
          openPicker={(column) => showColumn(column)}
          closePicker={() => setPicker(null)}
        />
      )}
    </div>
  );
}
