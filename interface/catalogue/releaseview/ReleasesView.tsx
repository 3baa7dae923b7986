// The main window's Releases view: a searchable list of releases, filtered by who released
// them, each opening to show and reorder its tracks and edit its details. Writes go straight
// to the catalogue (not through the change queue), then the main window rereads releases.

import { useEffect, useMemo, useReducer, useRef, useState, type MouseEvent } from "react";
import type { Database } from "../../shell/host";
import { translate } from "../../shell/texts";
import { reducedMotion } from "../../shell/frame";
import { errorText, restoreRows, snapshotRows, type ScheduleUndo } from "../changes";
import { useContextMenu } from "../menus";
import {
  addToRelease,
  deleteRelease,
  removeFromRelease,
  restoreReleaseLink,
  setReleaseOrder,
  updateRelease,
  type Release,
  type ReleaseLink,
  type ReleasePatch,
} from "../releases";
import type { Track } from "../store";
import { ReleaseLine } from "./ReleaseLine";
import { automaticKind, linksOf, platformOf, releaseChips, shownInView } from "./releaseViewModel";
import "./releaseview.css";

export interface ReleasesViewProps {
  db: Database;
  // As shown (automatic kinds applied), in display order.
  releases: readonly Release[];
  links: readonly ReleaseLink[];
  tracks: readonly Track[];
  // The visible platforms, and the ids of those some list uses.
  platforms: readonly { id: string; name: string }[];
  usedPlatformIds: ReadonlySet<string>;
  selectedTrackId: string | null;
  // A release to show (from a card's "Show release").
  focusRequest: string | null;
  onFocusConsumed(): void;
  onReleasesChanged(): unknown;
  onOpenTrack(id: string): void;
  onOpenPlatformSettings?(): void;
  onToast(text: string): void;
  onScheduleUndo: ScheduleUndo;
}

// Open releases stay open for the life of the program, across mounts of the view.
const expanded = new Set<string>();
const OPEN_SCROLL_MS = 230;

export function ReleasesView(props: ReleasesViewProps) {
  const { db, releases, links, tracks, platforms, onToast, onScheduleUndo } = props;
  const [search, setSearch] = useState("");
  const [chip, setChip] = useState<string | null>(null);
  const [renaming, setRenaming] = useState<string | null>(null);
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const list = useRef<HTMLDivElement>(null);
  const openMenu = useContextMenu();
  const changed = () => void props.onReleasesChanged();

  const byId = useMemo(() => new Map(tracks.map((t) => [t.id, t])), [tracks]);
  const catalogTracks = useMemo(() => tracks.filter((t) => t.stage === "catalog"), [tracks]);
  const lengthOf = (id: string) => byId.get(id)?.lengthSec ?? null;
  const chips = useMemo(() => releaseChips(releases, platforms, props.usedPlatformIds), [releases, platforms, props.usedPlatformIds]);
  const shown = useMemo(() => shownInView(releases, search, chip, platforms), [releases, search, chip, platforms]);
  const visible = useMemo(() => new Set(platforms.map((p) => p.id)), [platforms]);

  const guard = async (what: string, write: () => Promise<unknown>): Promise<boolean> => {
    try {
      await write();
      return true;
    } catch (e) {
      onToast(translate("Couldn't save {what} — {err}", { what: translate(what), err: errorText(e) }));
      return false;
    }
  };

  const lineOf = (id: string) =>
    [...(list.current?.querySelectorAll<HTMLElement>("[data-release-id]") ?? [])].find((e) => e.dataset.releaseId === id) ?? null;
  const setOpen = (id: string, open: boolean) => {
    if (open === expanded.has(id)) return;
    if (open) expanded.add(id);
    else expanded.delete(id);
    redraw();
    if (!open) return;
    const scroll = () => lineOf(id)?.scrollIntoView?.({ block: "nearest" });
    if (reducedMotion()) requestAnimationFrame(scroll);
    else setTimeout(scroll, OPEN_SCROLL_MS);
  };

  // "Show release": no filter may hide it; it opens and comes to the top.
  useEffect(() => {
    const id = props.focusRequest;
    if (!id) return;
    setChip(null);
    setSearch("");
    expanded.add(id);
    redraw();
    requestAnimationFrame(() => lineOf(id)?.scrollIntoView?.({ block: "start", behavior: reducedMotion() ? "auto" : "smooth" }));
    props.onFocusConsumed();
    // The request alone starts this.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [props.focusRequest]);

  const patchOf = (release: Release) => async (fields: ReleasePatch) => {
    const ok = await guard("the release", () => updateRelease(db, release.id, fields));
    if (ok) changed();
    return ok;
  };

  const removeTrack = async (release: Release, trackId: string) => {
    const held = linksOf(release.id, links);
    const link = held.find((l) => l.trackId === trackId);
    if (!link) return;
    const order = held.map((l) => l.trackId);
    if (!(await guard("the release", () => removeFromRelease(db, release.id, trackId)))) return;
    changed();
    const track = byId.get(trackId);
    const name = track ? track.title.trim() || translate("Untitled") : translate("Track");
    onScheduleUndo(
      translate("“{title}” removed from “{release}”", { title: name, release: release.title }),
      async () => {
        if (await guard("the release", () => restoreReleaseLink(db, link, order))) changed();
      },
      "routine",
      {
        redo: async () => {
          if (await guard("the release", () => removeFromRelease(db, release.id, trackId))) changed();
        },
      },
    );
  };

  const remove = async (release: Release) => {
    let snapshot: Awaited<ReturnType<typeof snapshotRows>> | null = null;
    const ok = await guard("the release", async () => {
      snapshot = await snapshotRows(db, "releases", [release.id]);
      await deleteRelease(db, release.id);
    });
    if (!ok) {
      // The links may be gone already: put back what the snapshot holds, then reread.
      if (snapshot) await restoreRows(db, snapshot).catch(() => {});
      changed();
      return;
    }
    changed();
    const taken = snapshot!;
    onScheduleUndo(
      translate("Release “{title}” deleted. Its tracks stay in the catalog.", { title: release.title }),
      async () => {
        if (await guard("the release", () => restoreRows(db, taken))) changed();
      },
      "destructive",
      {
        redo: async () => {
          if (await guard("the release", () => deleteRelease(db, release.id))) changed();
        },
      },
    );
  };

  const releaseMenu = (release: Release, e: MouseEvent) => {
    e.preventDefault();
    const open = expanded.has(release.id);
    openMenu(e, {
      title: release.title,
      items: [
        { id: "toggle", label: open ? translate("Collapse") : translate("Open"), onSelect: () => setOpen(release.id, !open) },
        {
          id: "rename",
          label: translate("Rename"),
          onSelect: () => {
            setOpen(release.id, true);
            setRenaming(release.id);
          },
        },
        "sep",
        { id: "delete", label: translate("Delete release"), danger: true, onSelect: () => void remove(release) },
      ],
    });
  };

  const trackMenu = (release: Release, trackId: string, e: MouseEvent) => {
    e.preventDefault();
    const track = byId.get(trackId);
    openMenu(e, {
      title: track ? track.title.trim() || translate("Untitled") : translate("Track"),
      items: [
        { id: "open", label: translate("Open track card"), onSelect: () => props.onOpenTrack(trackId) },
        "sep",
        { id: "remove", label: translate("Remove from release"), danger: true, onSelect: () => void removeTrack(release, trackId) },
      ],
    });
  };

  const move = (id: string, step: 1 | -1) => {
    const at = shown.findIndex((r) => r.id === id);
    const next = shown[at + step];
    if (next) lineOf(next.id)?.querySelector<HTMLElement>(".rel-line")?.focus();
  };

  if (releases.length === 0) {
    return (
      <div className="rel-view">
        <p className="rel-empty">
          {translate("No releases yet. Open a track and use “+ Add to release” under its platforms, or select tracks in the catalog and choose “Add to release…”.")}
        </p>
      </div>
    );
  }

  return (
    <div className="rel-view">
      <div className="rel-top">
        <input
          type="search"
          className="rel-search"
          placeholder={translate("Search releases by title or UPC…")}
          aria-label={translate("Search releases")}
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <div className="rel-chips" role="group" aria-label={translate("Released by")}>
          <button type="button" className="rel-chip" aria-pressed={chip === null} onClick={() => setChip(null)}>
            {translate("All")} <span className="rel-chip-n">{releases.length}</span>
          </button>
          {chips.map((c) => (
            <button
              key={c.id}
              type="button"
              className={c.unlisted ? "rel-chip is-unlisted" : "rel-chip"}
              aria-pressed={chip === c.id}
              title={c.unlisted ? translate("{name} is in no list — it has no column in the catalog", { name: c.label }) : undefined}
              onClick={() => setChip(chip === c.id ? null : c.id)}
            >
              {c.label} <span className="rel-chip-n">{c.count}</span>
            </button>
          ))}
        </div>
      </div>
      <div className="rel-head" aria-hidden="true">
        <span>{translate("Release")}</span>
        <span>{translate("Released by")}</span>
        <span>{translate("Date")}</span>
        <span>{translate("UPC")}</span>
        <span>{translate("Link")}</span>
        <span>{translate("Tracks")}</span>
      </div>
      <div className="rel-list" ref={list}>
        {shown.length === 0 && <p className="rel-none">{translate("No release matches.")}</p>}
        {shown.map((r) => {
          const trackIds = linksOf(r.id, links).map((l) => l.trackId);
          const pid = platformOf(r, visible);
          return (
            <ReleaseLine
              key={r.id}
              release={r}
              open={expanded.has(r.id)}
              trackIds={trackIds}
              autoKind={automaticKind(r, links, lengthOf)}
              platformName={platforms.find((p) => p.id === pid)?.name ?? null}
              platforms={platforms}
              catalogTracks={catalogTracks}
              trackOf={(id) => byId.get(id)}
              selectedTrackId={props.selectedTrackId}
              renaming={renaming === r.id}
              onRenameDone={() => setRenaming(null)}
              onToggle={(open) => setOpen(r.id, open)}
              onMove={(step) => move(r.id, step)}
              onMenu={(e) => releaseMenu(r, e)}
              onTrackMenu={(trackId, e) => trackMenu(r, trackId, e)}
              patch={patchOf(r)}
              onReorder={(ids) => void guard("the order", () => setReleaseOrder(db, r.id, ids)).then(changed)}
              onAddTrack={(trackId) => void guard("the release", () => addToRelease(db, r.id, [trackId])).then((ok) => ok && changed())}
              onOpenTrack={props.onOpenTrack}
              onOpenPlatformSettings={props.onOpenPlatformSettings}
              onToast={onToast}
            />
          );
        })}
      </div>
    </div>
  );
}
