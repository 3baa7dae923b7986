// Music-folder moves made in this window, in order. Undo snapshots record how many there were
// when taken and map their stored paths through the later ones, so an undo after a move
// writes the moved paths. Kept in memory only: a fresh window starts with none.

import { isUnder, joinPath, relativeRest } from "../paths";

const moves: { from: string; to: string }[] = [];

export function recordPlaceMove(from: string, to: string): void {
  if (from !== to) moves.push({ from, to });
}

export function placeMoveCount(): number {
  return moves.length;
}

// The path through every move recorded at or after position `count`, in order; a move to a
// temporary path and on to the final one composes.
export function mapMovedPath(path: string, count: number): string {
  let out = path;
  for (const m of moves.slice(Math.max(0, count))) {
    if (out === m.from || out.startsWith(`${m.from}/`)) out = m.to + out.slice(m.from.length);
    else if (isUnder(out, m.from)) out = joinPath(m.to, relativeRest(out, m.from));
  }
  return out;
}

// Forgets the recorded moves (tests start each case with none).
export function resetPlaceMovesForTests(): void {
  moves.length = 0;
}
