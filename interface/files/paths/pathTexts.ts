// Paths as texts. The interface never asks the system to resolve a path: it compares the
// texts the scans, the catalogue and the user gave it. Either "/" or "\" separates
// segments, and two paths are the same when their keys are (NFC, "/" for "\", lower case),
// so a path typed by hand, stored years ago or read from another drive compares equal to
// the scan's own text for it.

export function isSeparator(ch: string | undefined): boolean {
  return ch === "/" || ch === "\\";
}

const ASCII = /^[\x00-\x7f]*$/;

// An ASCII text is its own NFC form, and lower-casing keeps its length: the common case
// skips the normaliser, and two such paths of different lengths never share a key.
export function pathKey(path: string): string {
  if (ASCII.test(path)) return (path.includes("\\") ? path.replace(/\\/g, "/") : path).toLowerCase();
  return path.normalize("NFC").replace(/\\/g, "/").toLowerCase();
}

export function samePath(a: string, b: string): boolean {
  if (a === b) return true;
  if (a.length !== b.length && ASCII.test(a) && ASCII.test(b)) return false;
  return pathKey(a) === pathKey(b);
}

function endsWithSeparator(text: string): boolean {
  return isSeparator(text[text.length - 1]);
}

// isUnder's test on the texts as they stand: for callers that keep each path's key and
// compare the keys themselves when this says no.
export function isUnderAsWritten(path: string, folder: string): boolean {
  if (folder === "/" || endsWithSeparator(folder)) return path.startsWith(folder);
  if (path === folder) return true;
  // An empty folder text names no folder; without this it would hold every absolute path.
  if (folder === "") return false;
  return path.startsWith(folder) && isSeparator(path[folder.length]);
}

// The path is the folder or lies inside it.
export function isUnder(path: string, folder: string): boolean {
  if (isUnderAsWritten(path, folder)) return true;
  if (path.length < folder.length && ASCII.test(path) && ASCII.test(folder)) return false;
  return isUnderAsWritten(pathKey(path), pathKey(folder));
}

export function isStrictlyUnder(path: string, folder: string): boolean {
  // Below the folder by text: the path's key is the folder's followed by more segments.
  if (path !== folder && isUnderAsWritten(path, folder)) return true;
  return isUnder(path, folder) && !samePath(path, folder);
}

// The scan findings' name for the same test.
export const isWithin = isUnder;

function withoutTrailingSlashes(key: string): string {
  let end = key.length;
  while (end > 0 && key[end - 1] === "/") end--;
  return key.slice(0, end);
}

// What follows the prefix in the path. The rest keeps its leading separator when the
// prefix had none at its end, so joinPath can put it under another root.
export function relativeRest(path: string, prefix: string): string {
  if (path.startsWith(prefix)) return path.slice(prefix.length);
  const wanted = withoutTrailingSlashes(pathKey(prefix));
  const skip = endsWithSeparator(prefix) ? 1 : 0;
  // The key of the path up to each cut, built one piece at a time: NFC never composes
  // across a separator, so the pieces' keys joined are the key of the whole. Its length
  // without trailing "/" only grows, so the walk ends once it passes the prefix's.
  let key = "";
  let trimmed = 0;
  let checked = -1;
  let start = 0;
  for (let i = 0; i <= path.length; i++) {
    if (i < path.length && !isSeparator(path[i])) continue;
    const piece = pathKey(path.slice(start, i));
    key += piece;
    if (piece !== "") trimmed = key.length;
    // A run of empty pieces keeps the length; its first cut alone can match.
    if (trimmed === wanted.length && trimmed !== checked) {
      checked = trimmed;
      if (key.startsWith(wanted)) return i < path.length ? path.slice(i + skip) : "";
    }
    if (trimmed > wanted.length) break;
    key += "/";
    start = i + 1;
  }
  return path.slice(prefix.length);
}

// The separator a path written from this base should use: the base's own.
export function separatorOf(base: string): "/" | "\\" {
  // A POSIX path keeps "/" even when a name in it holds a "\".
  if (base.startsWith("/") && !isSeparator(base[1])) return "/";
  return base.includes("/") && !base.includes("\\") ? "/" : "\\";
}

export function joinPath(base: string, rest: string): string {
  if (rest === "") return base;
  let end = base.length;
  while (end > 0 && isSeparator(base[end - 1])) end--;
  let from = 0;
  while (from < rest.length && isSeparator(rest[from])) from++;
  return base.slice(0, end) + separatorOf(base) + rest.slice(from);
}

export function joinSegments(base: string, segments: readonly string[]): string {
  if (segments.length === 0) return base;
  return joinPath(base, segments.join(separatorOf(base)));
}

// The offset of the last "/" or "\", -1 for none. One walk from the end, which stops at the
// first separator of either kind (two lastIndexOf calls would read a whole POSIX path for
// the "\" it never holds).
export function lastSeparator(path: string): number {
  for (let i = path.length - 1; i >= 0; i--) {
    const c = path.charCodeAt(i);
    if (c === 47 || c === 92) return i;
  }
  return -1;
}

// The path with its last n segments cut off, one cut at the last separator at a time;
// the empty text once no separator is left.
export function ancestorPath(path: string, n: number): string {
  let out = path;
  for (let k = 0; k < n && out !== ""; k++) {
    const i = lastSeparator(out);
    out = i < 0 ? "" : out.slice(0, i);
  }
  return out;
}

export function baseName(path: string): string {
  return path.slice(lastSeparator(path) + 1);
}

export function stemName(path: string): string {
  const base = baseName(path);
  const dot = base.lastIndexOf(".");
  return dot < 0 ? base : base.slice(0, dot);
}

// The parent of a drive root's child is the drive root with its separator ("D:\"); the
// parent of "/x" is "/". Walking upward ends when the answer is the path itself or empty.
export function parentPath(path: string): string {
  const i = lastSeparator(path);
  if (i === 2 && path[1] === ":" && path.length > 3) return path.slice(0, 3);
  if (i === 0) return path[0];
  if (i < 0) return "";
  return path.slice(0, i);
}

export function splitSegments(path: string): string[] {
  return path.split(/[\\/]/).filter((s) => s !== "");
}

export function segmentCount(path: string): number {
  return splitSegments(path).length;
}

function sameSegment(a: string, b: string): boolean {
  return a === b || a.normalize("NFC") === b.normalize("NFC") || pathKey(a) === pathKey(b);
}

// The folder names between the root and the file (the file's own name left out). A path
// outside the root gives all its folders. For the folders down to and including a folder,
// pass the folder followed by a separator and a dummy name "_".
export function foldersBetween(path: string, root: string): string[] {
  const segments = splitSegments(path);
  const rootSegments = splitSegments(root);
  const inside = rootSegments.length <= segments.length && rootSegments.every((s, i) => sameSegment(s, segments[i]));
  const kept = inside ? segments.slice(rootSegments.length) : segments;
  return kept.slice(0, -1);
}

// The folder names below the root that hold the file, for paths the scan itself found
// under that root (the root's length is cut off without comparing).
export function foldersBelowRoot(path: string, root: string): string[] {
  const rest = path.normalize("NFC").slice(root.normalize("NFC").length);
  const pieces = rest.replace(/^[\\/]+/, "").split(/[\\/]/);
  return pieces.slice(0, -1).filter((s) => s !== "");
}
