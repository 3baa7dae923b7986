// Why the current file cannot play, with the way out.

import type { PlayerProblem } from "../../files/player";
import { invoke } from "../host";
import { translate } from "../texts";
import { currentItemOf, usePlayerSlice } from "./usePlayer";

function Line({ text, strong }: { text: string; strong?: boolean }) {
  return (
    <span className={"ply-note-line" + (strong ? " is-strong" : "")} title={text}>
      {text}
    </span>
  );
}

export function PlayerProblemNote({ problem, onFindFile }: { problem: PlayerProblem; onFindFile(trackId: string): void }) {
  const trackId = usePlayerSlice((s) => s.trackId);
  const path = usePlayerSlice((s) => currentItemOf(s)?.path ?? null);
  let first: string;
  let second: string;
  let button: { label: string; act(): void } | null = null;
  if (problem.kind === "drive") {
    first = translate("The drive “{drive}” is not connected.", { drive: problem.drive });
    second = translate("Plug it in and press play. The link stays.");
  } else if (problem.kind === "moved") {
    first = translate("This file is not where it was.");
    second = translate("The drive is here. The file was moved.");
    if (trackId) button = { label: translate("Find file…"), act: () => onFindFile(trackId) };
  } else {
    first = translate("Can’t play this file.");
    second = problem.file;
    if (path) button = { label: translate("Show in Explorer"), act: () => void invoke("reveal_path", { path }).catch(() => {}) };
  }
  return (
    <div className="ply-note" role="status" aria-live="polite">
      <div className="ply-note-text">
        <Line text={first} strong />
        <Line text={second} />
      </div>
      {button && (
        <button type="button" className="ply-note-button" onClick={button.act}>
          {button.label}
        </button>
      )}
    </div>
  );
}
