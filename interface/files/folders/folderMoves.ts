// Music-folder moves recorded in this window, in order, so that snapshots taken before a
// move can be compared and written back in the moved form. Kept in memory only: a fresh
// window starts with none.

import { usesBackslashPaths } from "../../lib/platform";

const moves: { from: string; to: string }[] = [];

// Called when a music folder's stored path changes.
export function recordFolderMove(from: string, to: string): void {
  moves.push({ from, to });
}

export function pathMoveCount(): number {
  return moves.length;
}

const trimEnd = (p: string) => p.replace(/[\\/]+$/, "");

function rewriteOne(text: string, from: string, to: string): string {
  const windows = usesBackslashPaths();
  const norm = (p: string) => (windows ? p.replace(/\\/g, "/").toLowerCase() : p);
  const base = trimEnd(from);
  if (base === "") return text;
  const head = text.slice(0, base.length);
  if (norm(head) !== norm(base)) return text;
  if (text.length === base.length) return to;
  const next = text[base.length];
  const isSep = next === "/" || (windows && next === "\\");
  if (!isSep) return text;
  const rest = text.slice(base.length).replace(/^[\\/]+/, "");
  if (rest === "") return to;
  return `${trimEnd(to)}${windows ? "\\" : "/"}${rest}`;
}

// The text rewritten through every move recorded after the first n, in order.
export function rewriteMovedPath(text: string, n: number): string {
  let out = text;
  for (const m of moves.slice(Math.max(0, n))) out = rewriteOne(out, m.from, m.to);
  return out;
}

// Forgets the recorded moves (tests start each case with none).
export function resetFolderMovesForTests(): void {
  moves.length = 0;
}
