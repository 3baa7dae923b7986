// Choosing what "Clear catalog" clears. The counts are of the loaded catalogue.

import { useState } from "react";
import type { ResetScope } from "../../catalogue/reset";
import { ConfirmCard } from "../main/index";
import { countText, translate } from "../texts";

export interface ClearCounts {
  tracks: number;
  platforms: number;
  lists: number;
  fields: number;
  vocabs: number;
}

export interface ClearCatalogDialogProps {
  counts: ClearCounts;
  onCancel(): void;
  onConfirm(scope: ResetScope): void;
}

export function ClearCatalogDialog({ counts, onCancel, onConfirm }: ClearCatalogDialogProps) {
  const [scope, setScope] = useState<ResetScope>("tracks");
  const n = {
    tracks: countText(counts.tracks, "track", "tracks"),
    platforms: countText(counts.platforms, "platform", "platforms"),
    lists: countText(counts.lists, "list", "lists"),
    fields: countText(counts.fields, "custom field", "custom fields"),
    vocabs: countText(counts.vocabs, "custom vocabulary", "custom vocabularies"),
  };
  const chip = (value: ResetScope, label: string) => (
    <button type="button" className={`clear-chip${scope === value ? " is-on" : ""}`} aria-pressed={scope === value} onClick={() => setScope(value)}>
      {label}
    </button>
  );
  return (
    <ConfirmCard
      title={translate("Clear catalog")}
      className="clear-card"
      danger
      initialFocus="cancel"
      confirmLabel={scope === "tracks" ? translate("Clear tracks") : translate("Reset everything")}
      onCancel={onCancel}
      onConfirm={() => onConfirm(scope)}
    >
      <div className="clear-body">
        <div className="clear-label">{translate("What to clear")}</div>
        <div className="clear-chips">
          {chip("tracks", translate("Tracks only"))}
          {chip("all", translate("Everything"))}
        </div>
        <div className="clear-label">{translate("Deleted")}</div>
        <p>
          {scope === "tracks"
            ? translate("{tracks}, with their statuses, tags, versions, releases and field values.", { tracks: n.tracks })
            : translate("{tracks} and their releases, {platforms}, {lists}, {fields} and {vocabs} — plus your column order and favorites.", n)}
        </p>
        <div className="clear-label">{translate("Kept")}</div>
        <p>
          {scope === "tracks"
            ? translate("Your platforms, lists, custom fields, vocabularies and column layout.")
            : translate("Nothing — the app starts as it did on day one, with one empty list.")}
        </p>
        <p className="clear-note">
          {translate("A backup of the catalog is saved to the backups folder first, so this can be undone by hand if it turns out to be a mistake.")}
        </p>
      </div>
    </ConfirmCard>
  );
}
