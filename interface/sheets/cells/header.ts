// The one folding of headers, platform names, codes and platform words, so that 'Track_Title',
// 'track title' and 'TRACK-TITLE' compare equal.

const cache = new Map<string, string>();
const CACHE_LIMIT = 50_000;

export function normaliseHeader(text: string): string {
  const hit = cache.get(text);
  if (hit !== undefined) return hit;
  const folded = text
    .toLowerCase()
    .replace(/[_\-/\\.·|()[\]]+/g, " ")
    .replace(/[№#]/g, " no ")
    .replace(/\s+/g, " ")
    .trim();
  if (cache.size > CACHE_LIMIT) cache.clear();
  cache.set(text, folded);
  return folded;
}

// Blanks collapsed and the ends trimmed.
export function collapse(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}
