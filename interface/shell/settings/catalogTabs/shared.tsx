// What the three catalogue tabs share: the failure flash, the shown name of a built-in
// entry, and the row of a field or check.

import type { ReactNode } from "react";
import { translate } from "../../texts";
import { InlineField } from "../InlineFields";
import { SettingSwitch } from "../SettingSwitch";

export function failureText(what: string, e: unknown): string {
  return translate("Couldn’t {what}: {err}", { what: translate(what), err: e instanceof Error ? e.message : String(e) });
}

// Built-in entries show their default name in the interface's language until renamed.
export function shownName(entry: { name: string }, builtins: readonly { id: string; name: string }[], id: string): string {
  const builtin = builtins.find((b) => b.id === id);
  return builtin && builtin.name === entry.name ? translate(entry.name) : entry.name;
}

export interface EntryRowProps {
  name: string;
  enabled: boolean;
  custom?: boolean;
  description?: string;
  deleteTitle?: string;
  onRename(name: string): Promise<boolean>;
  onEnable(on: boolean): void;
  onDelete?(): void;
  children?: ReactNode;
}

export function EntryRow({ name, enabled, custom, description, deleteTitle, onRename, onEnable, onDelete }: EntryRowProps) {
  return (
    <li className="catalog-tab-row">
      <div className="catalog-tab-row-main">
        <InlineField className="catalog-tab-name" value={name} label={translate("Rename {name}", { name })} onCommit={onRename} />
        {custom && <span className="catalog-tab-tag">{translate("custom")}</span>}
        <span className="catalog-tab-gap" />
        {onDelete && (
          <button type="button" className="catalog-tab-delete" aria-label={translate("Delete {name}", { name })} title={deleteTitle} onClick={onDelete}>
            ×
          </button>
        )}
        <SettingSwitch on={enabled} onChange={onEnable} label={translate("Enable {name}", { name })} />
      </div>
      {description && <p className="catalog-tab-desc">{description}</p>}
    </li>
  );
}
