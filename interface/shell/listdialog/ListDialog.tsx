// The dialog in which a list is made or edited: its name, its colour and the platforms in
// it. Saving creates or renames and recolours the list, then sets its platforms; the
// statements commit one by one, so a failure part-way shows in the dialog and the
// catalogue is read again to show the writes that did happen.

import { useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { createList, customListHue, renameList, setListColor, setListPlatforms } from "../../catalogue/lists";
import { groupDisplayName, type Platform, type PlatformGroup } from "../../catalogue/platforms";
import type { Database } from "../host";
import { confirmOpen, useGuardedClose } from "../main/confirm";
import { translate } from "../texts";
import { ColourPicker } from "./ColourPopover";

export interface ListDialogProps {
  db: Database;
  // Absent for a new list.
  listId?: string;
  name: string;
  color: string;
  // Every platform, hidden ones included, in their order; and the groups in theirs.
  platforms: readonly Platform[];
  groups: readonly PlatformGroup[];
  // The list's platforms (for an existing list).
  chosen: readonly string[];
  onSaved(saved: { id: string; name: string; created: boolean }): void;
  onClose(): void;
  onFailed(): void;
  onAddPlatforms(): void;
}

export interface PlatformSection {
  id: string;
  name: string;
  platforms: Platform[];
}

// The platforms a list can pick, under their groups in group order: hidden platforms only
// when the list has them; those without a known group under "Other" at the end.
export function offeredSections(platforms: readonly Platform[], groups: readonly PlatformGroup[], chosen: readonly string[]): PlatformSection[] {
  const has = new Set(chosen);
  const offered = platforms.filter((p) => !p.hidden || has.has(p.id));
  const known = new Set(groups.map((g) => g.id));
  const sections: PlatformSection[] = [...groups]
    .sort((a, b) => a.sortOrder - b.sortOrder)
    .map((g) => ({ id: g.id, name: groupDisplayName(g.name), platforms: offered.filter((p) => p.groupId === g.id) }));
  sections.push({ id: "", name: translate("Other"), platforms: offered.filter((p) => !p.groupId || !known.has(p.groupId)) });
  return sections.filter((s) => s.platforms.length > 0);
}

export function ListDialog(props: ListDialogProps) {
  const { db, listId, platforms, groups, chosen } = props;
  const creating = listId === undefined;
  const sections = useMemo(() => offeredSections(platforms, groups, chosen), [platforms, groups, chosen]);
  const order = useMemo(() => sections.flatMap((s) => s.platforms.map((p) => p.id)), [sections]);
  const initialTicks = useMemo(() => (creating ? order : order.filter((id) => chosen.includes(id))), [creating, order, chosen]);

  const [name, setName] = useState(props.name);
  const [color, setColor] = useState(props.color);
  const [ticked, setTicked] = useState<Set<string>>(() => new Set(initialTicks));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [popOpen, setPopOpen] = useState(false);
  const nameField = useRef<HTMLInputElement>(null);
  // The new list's id once its row is written: a save that failed after it saves that list
  // again rather than making a second one.
  const written = useRef<string | undefined>(undefined);
  const hue = useMemo(() => customListHue(props.color), [props.color]);

  const sameTicks = ticked.size === initialTicks.length && initialTicks.every((id) => ticked.has(id));
  const dirty = name.trim() !== props.name.trim() || color !== props.color || !sameTicks;

  const { requestClose, nudging, scrimProps } = useGuardedClose({
    onClose: props.onClose,
    dirty,
    busy: saving,
    title: creating ? translate("Leave without creating it?") : translate("Leave without saving?"),
    message: translate("Your changes here are not saved."),
    note: translate("The list itself stays as it was."),
    confirmLabel: translate("Discard changes"),
    cancelLabel: translate("Keep editing"),
  });

  useEffect(() => nameField.current?.focus(), []);

  useLayoutEffect(() => {
    const key = (e: globalThis.KeyboardEvent) => {
      if (e.key !== "Escape" || popOpen || confirmOpen()) return;
      e.preventDefault();
      void requestClose();
    };
    document.addEventListener("keydown", key);
    return () => document.removeEventListener("keydown", key);
  }, [popOpen, requestClose]);

  const blank = name.trim() === "";

  const save = async () => {
    if (blank || saving) return;
    setSaving(true);
    setError(null);
    const trimmed = name.trim();
    const picked = order.filter((id) => ticked.has(id));
    try {
      let id = listId ?? written.current;
      if (id === undefined) id = written.current = await createList(db, trimmed, color);
      else {
        await renameList(db, id, trimmed);
        await setListColor(db, id, color);
      }
      await setListPlatforms(db, id, picked);
      props.onSaved({ id, name: trimmed, created: creating });
    } catch (e) {
      setError(translate("Couldn’t save — {error}", { error: e instanceof Error ? e.message : String(e) }));
      setSaving(false);
      props.onFailed();
    }
  };

  const toggle = (id: string) =>
    setTicked((prev) => {
      const next = new Set(prev);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const toggleGroup = (section: PlatformSection, all: boolean) =>
    setTicked((prev) => {
      const next = new Set(prev);
      for (const p of section.platforms) {
        if (all) next.delete(p.id);
        else next.add(p.id);
      }
      return next;
    });

  const onNameKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter") {
      e.preventDefault();
      void save();
    }
  };

  return (
    <div className="list-dialog-scrim" {...scrimProps}>
      <div className={`list-dialog${nudging ? " is-nudged" : ""}`} role="dialog" aria-modal="true" aria-label={creating ? translate("New list") : translate("Edit list")}>
        <header className="list-dialog-head">
          <h2>{creating ? translate("New list") : translate("Edit list")}</h2>
          <button type="button" className="list-dialog-close" aria-label={translate("Close")} onClick={() => void requestClose()}>
            ×
          </button>
        </header>
        <div className="list-dialog-body">
          <label className="list-dialog-label" htmlFor="list-dialog-name">
            {translate("List name")}
          </label>
          <div className="list-dialog-name-row">
            <input
              id="list-dialog-name"
              ref={nameField}
              type="text"
              value={name}
              placeholder={translate("e.g. PremiumBeat, or an artist name…")}
              onChange={(e) => setName(e.target.value)}
              onKeyDown={onNameKey}
            />
            <ColourPicker color={color} hue={hue} onChange={setColor} onOpenChange={setPopOpen} />
          </div>
          <div className="list-dialog-platforms-head">
            <span className="list-dialog-label">{translate("Platforms in this list")}</span>
            {order.length > 0 && <span className="list-dialog-count">{translate("{n} of {total} selected", { n: ticked.size, total: order.length })}</span>}
          </div>
          {order.length === 0 ? (
            <div className="list-dialog-empty">
              <p>{translate("There are no platforms in the catalog yet. Add the places you publish to, then come back and pick them here.")}</p>
              <button type="button" onClick={props.onAddPlatforms}>
                {translate("Add platforms")}
              </button>
            </div>
          ) : (
            <>
              {sections.map((s) => {
                const all = s.platforms.every((p) => ticked.has(p.id));
                return (
                  <section key={s.id || "other"} className="list-dialog-group">
                    <div className="list-dialog-group-head">
                      <span>{s.name}</span>
                      <button type="button" onClick={() => toggleGroup(s, all)}>
                        {all ? translate("Clear") : translate("All")}
                      </button>
                    </div>
                    {s.platforms.map((p) => (
                      <label key={p.id} className="list-dialog-platform">
                        <input type="checkbox" checked={ticked.has(p.id)} onChange={() => toggle(p.id)} />
                        <span>{p.name}</span>
                        {p.hidden && (
                          <span className="list-dialog-archived" title={translate("Hidden in Settings → Platforms. It stays in this list; untick to drop its column — the tracks keep their marks either way.")}>
                            {translate("archived")}
                          </span>
                        )}
                      </label>
                    ))}
                  </section>
                );
              })}
              {ticked.size === 0 && <p className="list-dialog-none">{translate("With no platforms, this list has no status matrix — there is nothing to mark. Pick at least one.")}</p>}
            </>
          )}
          {error && (
            <p className="list-dialog-error" role="alert">
              {error}
            </p>
          )}
        </div>
        <footer className="list-dialog-foot">
          <button type="button" onClick={() => void requestClose()}>
            {translate("Cancel")}
          </button>
          <button type="button" className="is-primary" disabled={blank || saving} onClick={() => void save()}>
            {creating ? translate("Create list") : translate("Save")}
          </button>
        </footer>
      </div>
    </div>
  );
}
