// The confirmation that deletes a list: the user types the list's name, or first moves
// its tracks to another list so that nothing goes with it.

import { useLayoutEffect, useRef, useState } from "react";
import type { List } from "../../catalogue/lists";
import { currentLocale, translate, translatePlural } from "../texts";
import { ConfirmCard } from "../main/confirm";

// The typed text and the name match after composing, trimming, making runs of blanks one
// blank and lower-casing; letters that only look alike do not.
export function sameListName(typed: string, name: string, locale?: string): boolean {
  const norm = (s: string) => s.normalize("NFC").trim().replace(/\s+/g, " ").toLocaleLowerCase(locale);
  return norm(typed) === norm(name);
}

export interface DeleteListConfirmProps {
  list: Pick<List, "id" | "name">;
  trackCount: number;
  // The other lists, archived ones included.
  others: readonly Pick<List, "id" | "name">[];
  onCancel(): void;
  onConfirm(): void;
  onMoveAll(toListId: string): void;
}

export function DeleteListConfirm({ list, trackCount, others, onCancel, onConfirm, onMoveAll }: DeleteListConfirmProps) {
  const [typed, setTyped] = useState("");
  const field = useRef<HTMLInputElement>(null);
  const empty = trackCount === 0;
  const matches = empty || sameListName(typed, list.name, currentLocale());
  const tracksWord = translatePlural(trackCount, "track", "tracks");
  const confirmRef = useRef(() => {});
  confirmRef.current = () => matches && onConfirm();

  // The card keeps Enter from reaching the field, so Enter in the field is heard here.
  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Enter" || document.activeElement !== field.current) return;
      e.preventDefault();
      confirmRef.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  return (
    <ConfirmCard
      title={translate("Delete “{name}”", { name: list.name })}
      ariaLabel={translate("Delete the list {name}", { name: list.name })}
      confirmLabel={empty ? translate("Delete list") : translate("Delete list and {n} {tracks}", { n: trackCount, tracks: tracksWord })}
      confirmDisabled={!matches}
      initialFocus={empty ? "cancel" : field}
      className="delete-list-card"
      onCancel={onCancel}
      onConfirm={() => matches && onConfirm()}
    >
      {empty ? (
        <p>{translate("This list is empty, so nothing goes with it.")}</p>
      ) : (
        <>
          <p>
            <strong>{translatePlural(trackCount, "{n} track", "{n} tracks")}</strong>{" "}
            {translatePlural(
              trackCount,
              "lives in this list, and it goes with it. Statuses, tags, names per platform, versions — all of it goes.",
              "live in this list, and they go with it. Statuses, tags, names per platform, versions — all of it goes.",
            )}
          </p>
          {others.length > 0 && (
            <section className="delete-list-keep">
              <h3>{translate("Keep them instead")}</h3>
              <p>{translate("Move all {count} somewhere else first — then this list is empty and deleting it costs nothing.", { count: trackCount })}</p>
              <div className="delete-list-chips">
                {others.map((o) => (
                  <button key={o.id} type="button" className="delete-list-chip" onClick={() => onMoveAll(o.id)}>
                    {o.name}
                  </button>
                ))}
              </div>
            </section>
          )}
          <label className="delete-list-type">
            <span>{translate("Type {name} to confirm", { name: list.name })}</span>
            <input
              ref={field}
              type="text"
              value={typed}
              autoComplete="off"
              spellCheck={false}
              aria-label={translate("Type {name} to confirm deletion", { name: list.name })}
              onChange={(e) => setTyped(e.target.value)}
            />
          </label>
          {typed.trim() !== "" && !matches && (
            <p className="delete-list-lookalike">
              {translate(
                "That isn’t the name yet. Letters that look alike aren’t always the same letter — a Cyrillic “а” and a Latin “a” are identical on screen. Select the name above and copy it if it won’t type.",
              )}
            </p>
          )}
        </>
      )}
    </ConfirmCard>
  );
}
