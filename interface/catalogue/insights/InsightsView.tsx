// The Insights view: the catalogue's four figures, the chart of tracks written per year or
// per month stacked by list, its table for screen readers, and the coverage of each
// platform. It reads the tracks the main window loaded and writes nothing; its choices
// (granularity, year, lists switched off) last while it is shown.

import { useMemo, useState } from "react";
import { currentLanguage, translate, translatePlural } from "../../shell/texts";
import { listColors, type List } from "../lists";
import type { Track } from "../store";
import { platformCoverage } from "./platformCoverage";
import { EN_MONTHS, RU_MONTHS, monthColumns, shownLists, stackPercent, trackYear, yearBounds, yearColumns, type ChartColumn } from "./insightsChart";
import "./insights.css";

export interface InsightsViewProps {
  // Catalogue-stage tracks only.
  tracks: readonly Track[];
  inProgressCount: number;
  // The visible platforms in display order.
  platforms: readonly { id: string; name: string }[];
  lists: readonly List[];
  listPlatformMap: Readonly<Record<string, readonly string[]>>;
  // Opens the catalogue on the tracks without a catalogue date.
  onOpenUndated: () => void;
  // The current year; tests pass one.
  currentYear?: number;
}

const tracksText = (n: number) => translatePlural(n, "{n} track", "{n} tracks");

export function InsightsView({ tracks, inProgressCount, platforms, lists, listPlatformMap, onOpenUndated, currentYear }: InsightsViewProps) {
  const thisYear = currentYear ?? new Date().getFullYear();
  const [mode, setMode] = useState<"year" | "month">("year");
  const [pickedYear, setPickedYear] = useState<number | null>(null);
  const [off, setOff] = useState<ReadonlySet<string>>(() => new Set());

  const colorOf = useMemo(() => listColors(lists), [lists]);
  const charted = useMemo(() => shownLists(tracks, lists), [tracks, lists]);
  const stacking = charted.length > 1;
  const included = useMemo(() => charted.filter((l) => !off.has(l.id)).map((l) => l.id), [charted, off]);
  const bounds = useMemo(() => yearBounds(tracks, thisYear), [tracks, thisYear]);
  const first = bounds?.first ?? thisYear;
  const last = bounds?.last ?? thisYear;
  const year = Math.min(last, Math.max(first, pickedYear ?? bounds?.latestDated ?? thisYear));
  const months = currentLanguage() === "ru" ? RU_MONTHS : EN_MONTHS;

  const columns = useMemo(
    () => (mode === "year" ? (bounds ? yearColumns(tracks, bounds, included) : []) : monthColumns(tracks, year, included, months)),
    [mode, bounds, tracks, included, year, months],
  );
  const yearCount = (y: number) => tracks.filter((t) => trackYear(t) === y).length;
  const undated = tracks.filter((t) => !(t.catalogDate ?? "").trim()).length;
  const coverage = useMemo(() => platformCoverage(tracks, platforms, listPlatformMap), [tracks, platforms, listPlatformMap]);

  const empty = mode === "year" ? (bounds ? null : translate("No dated tracks yet.")) : yearCount(year) === 0 ? translate("Nothing added in {year}.", { year: String(year) }) : null;
  const figures: [string, number][] = [
    [translate("In catalog"), tracks.length],
    [translate("In progress"), inProgressCount],
    [translate("Written in {year}", { year: String(thisYear) }), yearCount(thisYear)],
    [translate("Written in {year}", { year: String(thisYear - 1) }), yearCount(thisYear - 1)],
  ];

  const toggle = (id: string) =>
    setOff((prev) => {
      const next = new Set(prev);
      if (!next.delete(id)) next.add(id);
      return next;
    });

  const stack = (col: ChartColumn) => (
    <div className="ins-stack" style={{ height: `calc(${stackPercent(col.total, columns)}% + 3px)` }}>
      {charted
        .filter((l) => col.byList[l.id])
        .map((l) => (
          <span key={l.id} className="ins-seg" style={{ flexGrow: col.byList[l.id], background: colorOf(l.id) }} title={`${l.name}: ${col.byList[l.id]}`} />
        ))}
    </div>
  );

  return (
    <div className="insights">
      <section className="ins-figures" aria-label={translate("Summary")}>
        {figures.map(([label, n]) => (
          <div className="ins-figure" key={label}>
            <span className="ins-figure-n">{n}</span>
            <span className="ins-figure-label">{label}</span>
          </div>
        ))}
      </section>

      <section className="ins-card ins-chart-card" aria-labelledby="ins-written">
        <div className="ins-card-head">
          <h2 id="ins-written">{translate("Tracks written")}</h2>
          {mode === "month" && (
            <div className="ins-years">
              <button type="button" className="ins-step" aria-label={translate("Previous year")} title={translate("Previous year")} disabled={year <= first} onClick={() => setPickedYear(year - 1)}>
                ‹
              </button>
              <span className="ins-year">{year}</span>
              <button type="button" className="ins-step" aria-label={translate("Next year")} title={translate("Next year")} disabled={year >= last} onClick={() => setPickedYear(year + 1)}>
                ›
              </button>
            </div>
          )}
          <div className="ins-seg-control" role="group" aria-label={translate("Granularity")}>
            {(["year", "month"] as const).map((m) => (
              <button key={m} type="button" aria-pressed={mode === m} onClick={() => setMode(m)}>
                {translate(m === "year" ? "Year" : "Month")}
              </button>
            ))}
          </div>
        </div>

        {empty !== null ? (
          <p className="ins-empty">{empty}</p>
        ) : (
          <div className="ins-chart">
            {columns.map((col) => {
              const body = (
                <>
                  <span className="ins-total">{col.total > 0 ? col.total : ""}</span>
                  {stack(col)}
                  <span className="ins-label">{col.label}</span>
                </>
              );
              return mode === "year" ? (
                <button
                  key={col.key}
                  type="button"
                  className="ins-col is-button"
                  aria-label={translate("Open {key} by month ({count})", { key: col.key, count: tracksText(col.total) })}
                  title={translate("{label}: {n} — open months", { label: col.label, n: col.total })}
                  onClick={() => {
                    setPickedYear(col.year ?? null);
                    setMode("month");
                  }}
                >
                  {body}
                </button>
              ) : (
                <div key={col.key} className="ins-col" title={`${col.label}: ${col.total}`} aria-hidden="true">
                  {body}
                </div>
              );
            })}
          </div>
        )}

        {empty === null && (
          <table className="sr-only">
            <caption>{mode === "year" ? translate("Tracks written per year") : translate("Tracks written by month in {year}", { year: String(year) })}</caption>
            <thead>
              <tr>
                <th scope="col">{translate(mode === "year" ? "Year" : "Month")}</th>
                {stacking && charted.map((l) => <th key={l.id} scope="col">{l.name}</th>)}
                <th scope="col">{translate("Total")}</th>
              </tr>
            </thead>
            <tbody>
              {columns.map((col) => (
                <tr key={col.key}>
                  <th scope="row">{mode === "year" ? col.key : col.label}</th>
                  {stacking && charted.map((l) => <td key={l.id}>{col.byList[l.id] ?? 0}</td>)}
                  <td>{col.total}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}

        {(stacking || undated > 0) && (
          <div className="ins-legend">
            {charted.map((l) => (
              <button key={l.id} type="button" className="ins-list" aria-pressed={!off.has(l.id)} onClick={() => toggle(l.id)}>
                <span className="ins-dot" style={{ background: colorOf(l.id) }} aria-hidden="true" />
                {l.name}
              </button>
            ))}
            {undated > 0 && (
              <button type="button" className="ins-undated" title={translate("Tracks with no date — open them to assign one")} onClick={onOpenUndated}>
                {translate("Undated · {n}", { n: undated })}
              </button>
            )}
          </div>
        )}
      </section>

      <section className="ins-card" aria-labelledby="ins-coverage">
        <h2 id="ins-coverage">{translate("Coverage by platform")}</h2>
        {platforms.length === 0 ? (
          <p className="ins-empty">{translate("No platforms yet.")}</p>
        ) : (
          <ul className="ins-coverage">
            {coverage.map((row) => (
              <li key={row.id} className="ins-cov-row">
                <span className="ins-cov-name">{row.name}</span>
                <span className="ins-bar" aria-hidden="true">
                  <span className="ins-bar-fill" style={{ width: `${row.pct}%` }} />
                </span>
                <span className="ins-cov-val">{row.val}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
