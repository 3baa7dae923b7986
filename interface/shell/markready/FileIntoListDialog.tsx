// "File into a list": asked while marking ready tracks of which some have no list. The
// chosen list (or Unfiled) applies to every track being marked.

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { listColors, type List } from "../../catalogue/lists";
import { Icon } from "../../lib/icons";
import { translate } from "../texts";
import "./markReady.css";

export interface FileIntoListDialogProps {
  lists: readonly List[];
  // How many tracks are being marked ready.
  count: number;
  onCancel(): void;
  onConfirm(listId: string | null): void;
}

export function FileIntoListDialog({ lists, count, onCancel, onConfirm }: FileIntoListDialogProps) {
  const [chosen, setChosen] = useState<string | null>(lists[0]?.id ?? null);
  const confirmButton = useRef<HTMLButtonElement>(null);
  const cancelRef = useRef(onCancel);
  cancelRef.current = onCancel;
  const colorOf = listColors(lists);

  useEffect(() => confirmButton.current?.focus(), []);

  // Escape is taken here before anything else while the dialog is up.
  useLayoutEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      e.stopImmediatePropagation();
      cancelRef.current();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  const list = lists.find((l) => l.id === chosen);
  // Every track marked ready gets the next catalogue number, filed or not; the line says so.
  const consequence = list
    ? translate("Goes into {name} and gets a number there.", { name: list.name })
    : translate("Stays in Unfiled and gets its number now — you can file it later.");
  const text =
    count === 1
      ? translate("This track has no list yet. A catalog number counts within a list, so pick where it belongs — or leave it unfiled and decide later.")
      : translate("These {n} tracks have no list yet. A catalog number counts within a list, so pick where it belongs — or leave it unfiled and decide later.", {
          n: count,
        });

  return (
    <div className="file-list-scrim" onMouseDown={(e) => e.target === e.currentTarget && onCancel()}>
      <div className="file-list-dialog" role="dialog" aria-modal="true" aria-label={translate("File into a list")}>
        <header className="file-list-head">
          <h2>{translate("File into a list")}</h2>
          <button type="button" className="file-list-close" aria-label={translate("Close")} onClick={onCancel}>
            <Icon name="close" />
          </button>
        </header>
        <div className="file-list-body">
          <p className="file-list-text">{text}</p>
          <div className="file-list-label" id="file-list-label">
            {translate("List")}
          </div>
          <div className="file-list-chips" role="radiogroup" aria-labelledby="file-list-label">
            {lists.map((l) => (
              <button
                key={l.id}
                type="button"
                role="radio"
                aria-checked={chosen === l.id}
                className={`file-list-chip${chosen === l.id ? " is-on" : ""}`}
                onClick={() => setChosen(l.id)}
              >
                <span className="file-list-swatch" style={{ background: colorOf(l.id) }} />
                {l.name}
              </button>
            ))}
            <button
              type="button"
              role="radio"
              aria-checked={chosen === null}
              className={`file-list-chip${chosen === null ? " is-on" : ""}`}
              onClick={() => setChosen(null)}
            >
              <Icon name="inbox" size={14} />
              {translate("Unfiled")}
            </button>
          </div>
          <p className="file-list-consequence" aria-live="polite">
            {consequence}
          </p>
        </div>
        <footer className="file-list-foot">
          <button type="button" className="btn-quiet" onClick={onCancel}>
            {translate("Cancel")}
          </button>
          <button ref={confirmButton} type="button" className="btn-accent" onClick={() => onConfirm(chosen)}>
            {translate("Mark ready")}
          </button>
        </footer>
      </div>
    </div>
  );
}
