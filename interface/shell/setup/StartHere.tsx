// What the catalogue table shows while the whole catalogue has no tracks: the ways in, and,
// with no platforms yet, the way to pick them.

import { translate } from "../texts";
import { DoorMark, startDoors, type DoorId } from "./startDoors";
import "./setup.css";

export interface StartHereProps {
  // The doors whose way in exists.
  doors: readonly DoorId[];
  onImportFile(): void;
  onScanFolder(): void;
  onAddTrack(): void;
  hasPlatforms: boolean;
  onRunSetup?(): void;
}

export function StartHere({ doors, onImportFile, onScanFolder, onAddTrack, hasPlatforms, onRunSetup }: StartHereProps) {
  const go: Record<DoorId, () => void> = { import: onImportFile, folder: onScanFolder, scratch: onAddTrack };
  const shown = startDoors.filter((d) => doors.includes(d.id));
  return (
    <div className="start-here">
      <p className="start-line">{translate("Nothing in the catalog yet. Start with what you have.")}</p>
      {shown.length > 0 && (
        <section aria-label={translate("Bring your tracks in")}>
          <h2>{translate("Bring your tracks in")}</h2>
          <div className="start-doors" data-hint="doors">
            {shown.map((d) => (
              <button key={d.id} type="button" className="start-door" onClick={go[d.id]}>
                <DoorMark door={d.id} />
                <span className="start-door-action">{translate(d.action)}</span>
                <span className="start-door-more">
                  {d.lead ? `${translate(d.lead)} ${translate(d.description)}` : translate(d.description)}
                </span>
              </button>
            ))}
          </div>
        </section>
      )}
      {!hasPlatforms && onRunSetup && (
        <section aria-label={translate("Platforms")}>
          <h2>{translate("Platforms")}</h2>
          <div className="start-platforms">
            <svg viewBox="0 0 16 16" width="20" height="20" aria-hidden="true">
              <path d="M2.5 2.5h4v4h-4zM9.5 2.5h4v4h-4zM2.5 9.5h4v4h-4zM9.5 9.5h4v4h-4z" fill="none" stroke="currentColor" strokeWidth="1.3" />
            </svg>
            <div>
              <p>
                {translate(
                  "None yet. The status matrix — the columns that say where each track is uploaded — has nothing to draw until you name the sites you work with.",
                )}
              </p>
              <button type="button" className="btn btn-accent" onClick={onRunSetup}>
                {translate("Pick your platforms")}
              </button>
            </div>
          </div>
        </section>
      )}
    </div>
  );
}
