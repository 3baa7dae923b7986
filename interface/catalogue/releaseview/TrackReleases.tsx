// The track card's "Releases" section (catalogue tracks only): the releases the track is in,
// each opening to its details and the track's ISRC on that release, and "+ Add to release"
// to pick one or start a new one. Writes go through the card's guard.

import { useEffect, useReducer, useRef, useState, type MouseEvent } from "react";
import { reducedMotion } from "../../shell/frame";
import type { Database } from "../../shell/host";
import { translate, translatePlural } from "../../shell/texts";
import type { ScheduleUndo } from "../changes";
import { useContextMenu, SearchPicker } from "../menus";
import {
  addToRelease,
  createRelease,
  releaseKindLabel,
  releaseTitleKey,
  removeFromRelease,
  restoreReleaseLink,
  setLinkIsrc,
  updateRelease,
  type Release,
  type ReleaseLink,
} from "../releases";
import { ReleaseDetails } from "./ReleaseDetails";
import { linksOf } from "./releaseViewModel";

export interface TrackReleasesProps {
  db: Database;
  trackId: string;
  // The track's own ISRC.
  isrc: string | null;
  platforms: readonly { id: string; name: string }[];
  // As shown, in display order.
  releases: readonly Release[];
  links: readonly ReleaseLink[];
  // The card's guard: runs a write; on failure says "Couldn't save {what} — {err}" and answers false.
  guard(what: string, write: () => Promise<unknown>): Promise<boolean>;
  onReleasesChanged(): unknown;
  onToast(text: string): void;
  onScheduleUndo?: ScheduleUndo;
  onOpenPlatformSettings?(): void;
  onShowRelease?(id: string): void;
}

// Open releases stay open for the life of the program, on every card.
const expanded = new Set<string>();

// A closed release's body stays this long while it fades out (at once with reduced motion).
const RELEASE_CLOSE_MS = 160;

export function TrackReleases(props: TrackReleasesProps) {
  const { trackId, releases, links, guard, onToast } = props;
  const [picking, setPicking] = useState(false);
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const addButton = useRef<HTMLButtonElement>(null);
  // Releases whose body is still closing, with the timer that removes it.
  const closing = useRef(new Map<string, ReturnType<typeof setTimeout>>());
  const openMenu = useContextMenu();
  const changed = () => void props.onReleasesChanged();

  const mine = new Set(links.filter((l) => l.trackId === trackId).map((l) => l.releaseId));
  const inThem = releases.filter((r) => mine.has(r.id));
  const others = releases.filter((r) => !mine.has(r.id));
  const countOf = (id: string) => links.filter((l) => l.releaseId === id).length;
  const items = others.map((r) => ({ id: r.id, label: r.title, meta: `${releaseKindLabel(r.kind)}, ${translatePlural(countOf(r.id), "{n} track", "{n} tracks")}` }));
  const keys = new Set(releases.map((r) => releaseTitleKey(r.title)));

  useEffect(() => {
    const timers = closing.current;
    return () => timers.forEach((timer) => clearTimeout(timer));
  }, []);

  // Opening during a close keeps the body that is still there.
  const open = (id: string, on: boolean) => {
    clearTimeout(closing.current.get(id));
    closing.current.delete(id);
    if (on) expanded.add(id);
    else if (expanded.delete(id) && !reducedMotion()) {
      closing.current.set(
        id,
        setTimeout(() => {
          closing.current.delete(id);
          redraw();
        }, RELEASE_CLOSE_MS),
      );
    }
    redraw();
  };

  const pick = async (id: string) => {
    setPicking(false);
    if (await guard("the release", () => addToRelease(props.db, id, [trackId]))) {
      open(id, true);
      changed();
    }
  };
  const create = async (name: string) => {
    setPicking(false);
    let id = "";
    const ok = await guard("the release", async () => {
      id = await createRelease(props.db, name);
      await addToRelease(props.db, id, [trackId]);
    });
    if (!ok) {
      if (id) changed();
      return;
    }
    open(id, true);
    changed();
    onToast(translate("Release “{title}” created", { title: name.trim() }));
  };

  const remove = async (release: Release) => {
    const held = linksOf(release.id, links);
    const link = held.find((l) => l.trackId === trackId);
    if (!link) return;
    const order = held.map((l) => l.trackId);
    if (!(await guard("the release", () => removeFromRelease(props.db, release.id, trackId)))) return;
    changed();
    props.onScheduleUndo?.(
      translate("Removed from “{title}”", { title: release.title }),
      async () => {
        if (await guard("the release", () => restoreReleaseLink(props.db, link, order))) changed();
      },
      "routine",
      {
        redo: async () => {
          if (await guard("the release", () => removeFromRelease(props.db, release.id, trackId))) changed();
        },
      },
    );
  };

  const menu = (release: Release, e: MouseEvent) => {
    e.preventDefault();
    openMenu(e, {
      title: release.title,
      items: [
        ...(props.onShowRelease ? [{ id: "show", label: translate("Show release"), onSelect: () => props.onShowRelease?.(release.id) }, "sep" as const] : []),
        { id: "remove", label: translate("Remove from release"), danger: true, onSelect: () => void remove(release) },
      ],
    });
  };

  return (
    <section className="card-releases" aria-label={translate("Releases")}>
      <div className="card-releases-head">
        <span className="card-releases-name">{translate("Releases")}</span>
        {inThem.length > 0 && <span className="card-releases-n">{inThem.length}</span>}
        <button type="button" ref={addButton} className="rel-add" onClick={() => setPicking(true)}>
          {translate("+ Add to release")}
        </button>
      </div>
      {picking && (
        <SearchPicker
          anchor={addButton.current}
          label={translate("Add this track to a release")}
          placeholder={translate("Find or name a release…")}
          items={items}
          createLabel={(name) =>
            keys.has(releaseTitleKey(name)) ? translate("+ New “{name}” (one with this name exists)", { name }) : translate("+ New release “{name}”", { name })
          }
          emptyNote={translate("No releases yet — type a name to start one.")}
          pick={(id) => void pick(id)}
          create={(name) => void create(name)}
          close={() => setPicking(false)}
        />
      )}
      {inThem.map((r) => {
        const isOpen = expanded.has(r.id);
        const leaving = !isOpen && closing.current.has(r.id);
        const link = links.find((l) => l.releaseId === r.id && l.trackId === trackId) ?? null;
        return (
          <div key={r.id} className={isOpen ? "card-release is-open" : "card-release"} onContextMenu={(e) => menu(r, e)}>
            <button
              type="button"
              className="card-release-line"
              aria-expanded={isOpen}
              aria-label={`${r.title}, ${releaseKindLabel(r.kind)}`}
              onClick={() => open(r.id, !isOpen)}
            >
              <span className="rel-chevron" aria-hidden="true">
                {isOpen ? "▾" : "▸"}
              </span>
              <span className="rel-title">{r.title}</span>
              <span className="rel-kind">{releaseKindLabel(r.kind)}</span>
              {!isOpen && r.releaseDate && <span className="rel-col">{r.releaseDate.slice(0, 4)}</span>}
            </button>
            {(isOpen || leaving) && (
              <div className={leaving ? "card-release-body is-closing" : "card-release-body"} inert={leaving || undefined}>
                <div className="card-release-actions">
                  {props.onShowRelease && (
                    <button type="button" title={translate("Show release")} aria-label={translate("Show {title} on the Releases page", { title: r.title })} onClick={() => props.onShowRelease?.(r.id)}>
                      {translate("Show release")}
                    </button>
                  )}
                  <button type="button" aria-label={translate("Remove this track from {title}", { title: r.title })} onClick={() => void remove(r)}>
                    {translate("Remove from release")}
                  </button>
                </div>
                <ReleaseDetails
                  release={r}
                  platforms={props.platforms}
                  patch={async (fields) => {
                    const ok = await guard("the release", () => updateRelease(props.db, r.id, fields));
                    if (ok) changed();
                    return ok;
                  }}
                  onOpenPlatformSettings={props.onOpenPlatformSettings}
                  onToast={onToast}
                >
                  <IsrcRow
                    own={link?.isrc ?? null}
                    trackIsrc={props.isrc}
                    save={async (text) => {
                      if (text === (link?.isrc ?? "")) return;
                      const value = text === (props.isrc ?? "").trim() ? "" : text;
                      if (value === "" && !link?.isrc) return;
                      if (await guard("the ISRC", () => setLinkIsrc(props.db, r.id, trackId, value))) changed();
                    }}
                  />
                </ReleaseDetails>
              </div>
            )}
          </div>
        );
      })}
    </section>
  );
}

// The track's ISRC on one release: its own value in a box, or a line saying it follows the
// track with "+ different ISRC". Leaving the box saves; a blank box goes back to the line.
function IsrcRow({ own, trackIsrc, save }: { own: string | null; trackIsrc: string | null; save(text: string): Promise<void> }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(own ?? "");
  const boxed = editing || !!own;
  return (
    <div className="rel-fact">
      <dt>{translate("ISRC")}</dt>
      <dd>
        {boxed ? (
          <input
            className="rel-edit is-mono"
            aria-label={translate("ISRC on this release")}
            value={editing ? text : own ?? ""}
            autoFocus={editing}
            onFocus={() => {
              if (!editing) {
                setText(own ?? "");
                setEditing(true);
              }
            }}
            onChange={(e) => setText(e.target.value)}
            onBlur={() => {
              setEditing(false);
              void save(text.trim());
            }}
          />
        ) : (
          <span className="rel-factvalue">
            <span className="rel-value is-empty">{trackIsrc?.trim() ? translate("Same as the track") : translate("The track has none")}</span>
            <button
              type="button"
              className="rel-value"
              onClick={() => {
                setText("");
                setEditing(true);
              }}
            >
              {translate("+ different ISRC")}
            </button>
          </span>
        )}
      </dd>
    </div>
  );
}
