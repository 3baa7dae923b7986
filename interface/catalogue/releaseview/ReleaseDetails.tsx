// A release's details, shared by the releases view and the track card: who released it, its
// date, UPC and link. Every change is one patch through the owner's guard; a failed save
// puts the stored value back.

import { useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { invoke } from "../../shell/host";
import { translate } from "../../shell/texts";
import { errorText } from "../changes";
import { CopyButton, DatePicker, readPrecision } from "../card";
import { SearchPicker } from "../menus";
import type { Release, ReleasePatch } from "../releases";
import { linkShown, linkToOpen } from "./releaseViewModel";

export interface ReleaseDetailsProps {
  release: Release;
  platforms: readonly { id: string; name: string }[];
  // Saves through the owner's guard; true when saved.
  patch(fields: ReleasePatch): Promise<boolean>;
  onOpenPlatformSettings?(): void;
  onToast(text: string): void;
  // Rows the owner adds below (the card's ISRC row).
  children?: ReactNode;
}

export async function openReleaseLink(link: string, onToast: (text: string) => void): Promise<void> {
  try {
    await invoke("plugin:opener|open_url", { url: linkToOpen(link) });
  } catch (e) {
    onToast(translate("Couldn't open the link — {err}", { err: errorText(e) }));
  }
}

export function ReleaseDetails({ release, platforms, patch, onOpenPlatformSettings, onToast, children }: ReleaseDetailsProps) {
  const [picking, setPicking] = useState(false);
  const anchor = useRef<HTMLButtonElement>(null);
  const platform = platforms.find((p) => p.id === release.releasedBy);
  const items = [
    ...(release.releasedBy ? [{ id: "", label: translate("No platform") }] : []),
    ...[...platforms].sort((a, b) => a.name.localeCompare(b.name)).map((p) => ({ id: p.id, label: p.name })),
  ];
  const date = release.releaseDate ? { iso: release.releaseDate, precision: readPrecision(release.datePrecision) } : null;

  return (
    <dl className="rel-details">
      <div className="rel-fact">
        <dt>{translate("Released by")}</dt>
        <dd>
          <button type="button" ref={anchor} className={platform ? "rel-value" : "rel-value is-empty"} onClick={() => setPicking(true)}>
            {platform ? platform.name : translate("Add platform")}
          </button>
          {picking && (
            <SearchPicker
              anchor={anchor.current}
              label={translate("Released by — pick a platform")}
              placeholder={translate("Find a platform…")}
              items={items}
              emptyNote={translate("No platform by that name.")}
              footer={
                onOpenPlatformSettings
                  ? { label: translate("Not in your platforms? Add it in Settings → Platforms"), select: () => (setPicking(false), onOpenPlatformSettings()) }
                  : undefined
              }
              pick={(id) => {
                setPicking(false);
                void patch({ releasedBy: id || null });
              }}
              close={() => setPicking(false)}
            />
          )}
        </dd>
      </div>
      <div className="rel-fact">
        <dt>{translate("Date")}</dt>
        <dd>
          <DatePicker
            value={date}
            placeholder={translate("Add date")}
            label={translate("Release date")}
            onChange={(v) => void patch(v ? { releaseDate: v.iso, datePrecision: v.precision } : { releaseDate: null, datePrecision: null })}
          />
        </dd>
      </div>
      <div className="rel-fact">
        <dt>{translate("UPC")}</dt>
        <dd>
          <EditableFact label={translate("UPC")} value={release.upc} empty={translate("Add UPC")} mono onToast={onToast} save={(upc) => patch({ upc })} />
        </dd>
      </div>
      <div className="rel-fact">
        <dt>
          {release.link ? (
            <button
              type="button"
              className="rel-linklabel"
              aria-label={translate("Open the link: {link}", { link: release.link })}
              onClick={() => void openReleaseLink(release.link!, onToast)}
            >
              {translate("Link")} ↗
            </button>
          ) : (
            translate("Link")
          )}
        </dt>
        <dd>
          <EditableFact label={translate("Link")} value={release.link} shown={release.link ? linkShown(release.link) : null} empty={translate("Add link")} onToast={onToast} save={(link) => patch({ link })} />
        </dd>
      </div>
      {children}
    </dl>
  );
}

interface EditableFactProps {
  label: string;
  value: string | null;
  // The value as drawn, when it differs from the value edited.
  shown?: string | null;
  empty: string;
  mono?: boolean;
  save(text: string): Promise<boolean>;
  onToast(text: string): void;
}

// A value shown as a button with a copy button, or the empty text; clicking edits it in a box
// with the text selected. Enter leaves, Escape restores without saving, leaving saves a
// changed trimmed text.
export function EditableFact({ label, value, shown, empty, mono, save, onToast }: EditableFactProps) {
  const [text, setText] = useState<string | null>(null);
  const cancelled = useRef(false);
  const stored = (value ?? "").trim();

  const finish = async () => {
    const now = text;
    setText(null);
    if (cancelled.current || now === null) {
      cancelled.current = false;
      return;
    }
    if (now.trim() === stored) return;
    if (!(await save(now.trim()))) setText(null);
  };
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      e.currentTarget.blur();
    } else if (e.key === "Escape") {
      e.preventDefault();
      e.stopPropagation();
      cancelled.current = true;
      e.currentTarget.blur();
    }
  };

  if (text !== null) {
    return (
      <input
        className={mono ? "rel-edit is-mono" : "rel-edit"}
        aria-label={label}
        value={text}
        autoFocus
        onFocus={(e) => e.currentTarget.select()}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={onKeyDown}
        onBlur={() => void finish()}
      />
    );
  }
  if (!stored) {
    return (
      <button type="button" className="rel-value is-empty" onClick={() => setText("")}>
        {empty}
      </button>
    );
  }
  return (
    <span className="rel-factvalue">
      <button
        type="button"
        className={mono ? "rel-value is-mono" : "rel-value"}
        aria-label={translate("{label}: {value} — edit", { label, value: stored })}
        onClick={() => setText(stored)}
      >
        {shown ?? stored}
      </button>
      <CopyButton value={stored} label={label} notice={onToast} variant="ghost" />
    </span>
  );
}
