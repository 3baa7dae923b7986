// One release in the releases view: its line (closed: kind, platform, date, UPC, link host;
// open: the kind button and the title to rename), and while open its body: the tracks, "+ Add
// tracks" and the details.

import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent } from "react";
import { translate } from "../../shell/texts";
import { CopyButton, formatDate, formatDateShort } from "../card";
import { SearchPicker } from "../menus";
import { releaseKindLabel, releaseKinds, type Release, type ReleaseKind, type ReleasePatch } from "../releases";
import type { Track } from "../store";
import { openReleaseLink, ReleaseDetails } from "./ReleaseDetails";
import { ReleaseTracks } from "./ReleaseTracks";
import { linkHost } from "./releaseViewModel";

export interface ReleaseLineProps {
  release: Release;
  open: boolean;
  trackIds: string[];
  autoKind: ReleaseKind;
  platformName: string | null;
  platforms: readonly { id: string; name: string }[];
  catalogTracks: readonly Track[];
  trackOf(id: string): Track | undefined;
  selectedTrackId: string | null;
  renaming: boolean;
  onToggle(open: boolean): void;
  onRenameDone(): void;
  onMove(step: 1 | -1): void;
  onMenu(event: MouseEvent): void;
  onTrackMenu(trackId: string, event: MouseEvent): void;
  patch(fields: ReleasePatch): Promise<boolean>;
  onReorder(trackIds: string[]): void;
  onAddTrack(trackId: string): void;
  onOpenTrack(id: string): void;
  onOpenPlatformSettings?(): void;
  onToast(text: string): void;
}

const dash = "—";

export function ReleaseLine(props: ReleaseLineProps) {
  const { release, open, trackIds, autoKind, platformName, renaming } = props;
  const [editing, setEditing] = useState(false);
  const [picker, setPicker] = useState<"kind" | "tracks" | null>(null);
  const kindButton = useRef<HTMLButtonElement>(null);
  const addButton = useRef<HTMLButtonElement>(null);
  const title = release.title;

  useEffect(() => {
    if (renaming) {
      setEditing(true);
      props.onRenameDone();
    }
    // A rename request is taken once.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [renaming]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (e.target !== e.currentTarget) return;
    if (e.key === "Enter" || e.key === " ") props.onToggle(!open);
    else if (e.key === "ArrowRight") props.onToggle(true);
    else if (e.key === "ArrowLeft") props.onToggle(false);
    else if (e.key === "ArrowDown") props.onMove(1);
    else if (e.key === "ArrowUp") props.onMove(-1);
    else return;
    e.preventDefault();
  };

  const kindItems = [
    { id: "auto", label: translate("Automatic ({kind})", { kind: releaseKindLabel(autoKind) }), meta: release.kindManual ? undefined : translate("current") },
    ...releaseKinds.map((k) => ({ id: k, label: releaseKindLabel(k), meta: release.kindManual && release.kind === k ? translate("current") : undefined })),
  ];
  const pickKind = (id: string) => {
    setPicker(null);
    if (id === "auto") {
      if (release.kindManual) void props.patch({ kindManual: false });
    } else if (!(release.kindManual && release.kind === id)) void props.patch({ kind: id as ReleaseKind, kindManual: true });
  };

  const held = new Set(trackIds);
  const addable = props.catalogTracks
    .filter((t) => !held.has(t.id))
    .map((t) => ({ id: t.id, label: t.title.trim() || translate("Untitled"), meta: t.catalogNo?.trim() ? `#${t.catalogNo.trim()}` : undefined }));

  const date = release.releaseDate ? formatDateShort(release.releaseDate, release.datePrecision ?? "day") : "";
  return (
    <section className={open ? "rel-release is-open" : "rel-release"} data-release-id={release.id}>
      <div
        className="rel-line"
        role="button"
        tabIndex={0}
        aria-expanded={open}
        onClick={(e) => {
          if ((e.target as HTMLElement).closest("button, input, a")) return;
          props.onToggle(!open);
        }}
        onKeyDown={onKeyDown}
        onContextMenu={props.onMenu}
      >
        <span className="rel-chevron" aria-hidden="true">
          {open ? "▾" : "▸"}
        </span>
        <span className="rel-title">
          {open && editing ? (
            <TitleBox
              title={title}
              onDone={(next) => {
                setEditing(false);
                if (next && next !== title) void props.patch({ title: next });
              }}
            />
          ) : open ? (
            <button type="button" className="rel-titlebutton" title={translate("{title} — click to rename", { title })} onClick={() => setEditing(true)}>
              {title}
            </button>
          ) : (
            title
          )}
        </span>
        <span className="rel-kind">
          {open ? (
            <button
              type="button"
              ref={kindButton}
              className="rel-kindbutton"
              title={release.kindManual ? translate("Type picked by hand — click to change") : translate("Type follows the tracks — click to change")}
              onClick={() => setPicker("kind")}
            >
              {releaseKindLabel(release.kind)}
            </button>
          ) : (
            releaseKindLabel(release.kind)
          )}
        </span>
        {open ? (
          // The closed line's columns stay, empty, so the count keeps its place.
          <span className="rel-cols-gap" aria-hidden="true" />
        ) : (
          <>
            <span className="rel-col" title={platformName ?? undefined}>
              {platformName ?? dash}
            </span>
            <span className="rel-col" title={release.releaseDate ? formatDate(release.releaseDate, release.datePrecision ?? "day") : undefined}>
              {date || dash}
            </span>
            <span className="rel-col rel-upc">
              {release.upc ? (
                <>
                  <span className="is-mono">{release.upc}</span>
                  <CopyButton value={release.upc} label={translate("UPC")} notice={props.onToast} variant="ghost" />
                </>
              ) : (
                dash
              )}
            </span>
            <span className="rel-col">
              {release.link ? (
                <button type="button" className="rel-host" onClick={() => void openReleaseLink(release.link!, props.onToast)}>
                  {linkHost(release.link)}
                </button>
              ) : (
                dash
              )}
            </span>
          </>
        )}
        <span className="rel-count">{trackIds.length}</span>
      </div>
      {picker === "kind" && (
        <SearchPicker anchor={kindButton.current} label={translate("Release type")} items={kindItems} searchable={false} pick={pickKind} close={() => setPicker(null)} />
      )}
      {open && (
        <div className="rel-body">
          <ReleaseTracks
            trackIds={trackIds}
            trackOf={props.trackOf}
            selectedTrackId={props.selectedTrackId}
            onOpen={props.onOpenTrack}
            onReorder={props.onReorder}
            onMenu={props.onTrackMenu}
          />
          <button type="button" ref={addButton} className="rel-add" onClick={() => setPicker("tracks")}>
            {translate("+ Add tracks")}
          </button>
          {picker === "tracks" && (
            <SearchPicker
              anchor={addButton.current}
              label={translate("Add a track to {title}", { title })}
              placeholder={translate("Find a track…")}
              items={addable}
              emptyNote={translate("No track by that name.")}
              pick={(id) => {
                setPicker(null);
                props.onAddTrack(id);
              }}
              close={() => setPicker(null)}
            />
          )}
          <ReleaseDetails release={release} platforms={props.platforms} patch={props.patch} onOpenPlatformSettings={props.onOpenPlatformSettings} onToast={props.onToast} />
        </div>
      )}
    </section>
  );
}

function TitleBox({ title, onDone }: { title: string; onDone(next: string | null): void }) {
  const done = useRef(false);
  const finish = (next: string | null) => {
    if (done.current) return;
    done.current = true;
    onDone(next);
  };
  return (
    <input
      className="rel-edit"
      aria-label={translate("Release title")}
      defaultValue={title}
      autoFocus
      onFocus={(e) => e.currentTarget.select()}
      onKeyDown={(e) => {
        if (e.key === "Enter") finish(e.currentTarget.value.trim());
        else if (e.key === "Escape") {
          e.stopPropagation();
          finish(null);
        }
      }}
      onBlur={(e) => finish(e.currentTarget.value.trim())}
    />
  );
}
