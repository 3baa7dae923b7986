// Titles cleaned for showing and for new tracks: dates, track numbers, version suffixes,
// tempo and key mentions taken off names of files, folders and projects.

import { baseName, parentPath, stemName } from "../paths";
import { bounded } from "./memo";
import { fileTitle, isVersionWords } from "./spans";
import { normaliseName, splitWords } from "./words";
import { datePrefixPattern, genericFolderNames, projectSuffixPattern } from "./vocabulary";

const NUMBER_BEFORE_LETTER = /^\d{1,4}_(?=\p{L})/u;

export function withoutDatePrefix(path: string): string {
  return baseName(path).replace(datePrefixPattern, "");
}

export function titleOfName(name: string): string {
  const text = bounded(name).replace(datePrefixPattern, "").replace(NUMBER_BEFORE_LETTER, "");
  return fileTitle(text).trim();
}

export function projectTitle(stem: string): string {
  let text = bounded(stem).replace(datePrefixPattern, "");
  for (let k = 0; k < 4; k++) {
    const next = text.replace(projectSuffixPattern, "");
    if (next === text) break;
    text = next;
  }
  return titleOfName(text);
}

// The first name, from the folder upward and below the root, that says something about
// the track ('Night Drive' rather than 'Renders'); null when there is none.
export function meaningfulFolderName(folder: string, root: string): string | null {
  let path = folder;
  while (path.length > root.length) {
    const title = titleOfName(baseName(path));
    if (title !== "" && !genericFolderNames.has(normaliseName(title))) return title;
    const up = parentPath(path);
    if (up === path || up === "") break;
    path = up;
  }
  return null;
}

const TRACK_NUMBER = /^(?:\d{1,3}(?:\.|\)|\s+[-–])\s+|\d{2,3}\s+)/;

// The project's comparable name: its stem without a leading track number, normalised.
export function projectKey(path: string): string {
  return normaliseName(bounded(stemName(path)).replace(TRACK_NUMBER, ""));
}

const TEMPO = "(?:bpm\\s*\\d{2,3}(?!\\d)|(?<!\\d)\\d{2,3}\\s*bpm)";
const TEMPO_IN_GROUP = new RegExp(`[-_,]?\\s*${TEMPO}`, "gi");
const TEMPO_OUTSIDE = new RegExp(`[\\s_-]*${TEMPO}`, "gi");
const KEY = "[A-G][#b]?(?:minor|major|min|maj|m)";
const KEY_IN_GROUP = new RegExp(`(?<=^|[\\s_-])${KEY}(?=$|[\\s_-])`, "g");
const TRAILING_KEY = new RegExp(`(?:^|[\\s_-]+)${KEY}\\s*$`);
const TRAILING_VERSION = /\s+versions?$/i;
const GROUP = /(\s*)([([{])([^()[\]{}]*)([)\]}])/g;

// A bracketed group that only says tempo, key or version goes; any other stays whole.
function withoutTechnicalGroups(text: string): string {
  return text.replace(GROUP, (group, _blanks: string, _open: string, content: string) => {
    const left = content.replace(TEMPO_IN_GROUP, " ").replace(KEY_IN_GROUP, " ");
    return splitWords(left).words.length === 0 || isVersionWords(left) ? " " : group;
  });
}

// Tempo mentions outside the brackets that stay.
function withoutOutsideTempo(text: string): string {
  let out = "";
  let from = 0;
  for (const m of text.matchAll(GROUP)) {
    const at = m.index + m[1].length;
    out += text.slice(from, at).replace(TEMPO_OUTSIDE, "") + text.slice(at, m.index + m[0].length);
    from = m.index + m[0].length;
  }
  return out + text.slice(from).replace(TEMPO_OUTSIDE, "");
}

// A title cleaned for showing and for new tracks: 'Night Drive (120 BPM Am)' gives
// 'Night Drive'; 'Night Drive (Remix)' keeps its group.
export function displayTitle(name: string): string {
  const text = bounded(name);
  let out = withoutTechnicalGroups(text);
  out = withoutOutsideTempo(out).replace(TRAILING_KEY, "").replace(TRAILING_VERSION, "");
  out = out.replace(/\s+/g, " ").trim();
  return out === "" ? titleOfName(text) : titleOfName(out);
}
