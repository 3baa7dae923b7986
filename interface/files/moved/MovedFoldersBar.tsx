// The bar above the track list while the files check has left tracks moved: what is known
// of their folders, the search's progress, and the ways to find or review them.

import { joinList, translate } from "../../shell/texts";
import type { SearchState } from "./search";
import { cantOpenLine, foundFoldersLine, movedFoldersLine, reviewLabel } from "./texts";
import "./moved.css";

export interface MovedFoldersBarProps {
  // The number of moved tracks.
  lost: number;
  search: SearchState;
  // Starts the search; answers false when there is nothing to search.
  onFind(): Promise<boolean>;
  onReview(source: { indexes: Extract<SearchState, { state: "done" }>["indexes"]; names: string[]; where: string }): void;
  // Asks for a folder.
  onFindFiles(): void;
  onLater(): void;
}

export function MovedFoldersBar({ lost, search, onFind, onReview, onFindFiles, onLater }: MovedFoldersBarProps) {
  const running = search.state === "running";
  const done = search.state === "done" ? search : null;
  const n = done && done.found ? Math.min(done.found, lost) : 0;
  const error = search.state === "running" ? undefined : search.error;

  const main = running ? translate("Looking on {name}…", { name: search.name }) : n > 0 ? foundFoldersLine(n) : movedFoldersLine(lost);
  let second: string | null;
  if (running) second = search.files > 0 ? translate("{n} audio files read", { n: search.files }) : null;
  else if (error) second = error;
  else if (n > 0) second = translate("Nothing is relinked until you review them.");
  else if (done?.looked) second = translate("tunewell looked on {names} and did not find them.", { names: joinList(done.names) });
  else second = cantOpenLine(lost);

  const find = () => {
    if (done?.looked) return onFindFiles();
    onFind().then(
      (started) => started || onFindFiles(),
      () => onFindFiles(),
    );
  };

  return (
    <section className="launch-bar moved-bar" aria-label={translate("Moved folders")}>
      <div className="moved-bar-text">
        <span role="status" aria-live="polite">
          {main}
        </span>
        {second && <span className="moved-bar-second">{second}</span>}
        {running && <div className="moved-bar-progress" />}
      </div>
      {n > 0 && done ? (
        <button type="button" className="launch-bar-why" onClick={() => onReview({ indexes: done.indexes, names: done.names, where: done.where })}>
          {reviewLabel()}
        </button>
      ) : (
        !running && (
          <button type="button" className="launch-bar-why" onClick={find}>
            {translate("Find them")}
          </button>
        )
      )}
      <button type="button" className="launch-bar-why" onClick={onLater}>
        {translate("Later")}
      </button>
    </section>
  );
}
