// Text folding for search: lower case without combining marks, but only where that keeps
// every character position, so a match position in folded text is a position as shown.

const ASCII = /^[\x00-\x7f]*$/;

export function foldText(text: string): string {
  const lower = text.toLowerCase();
  // Plain ASCII has no marks to remove and lower-cases in place.
  if (ASCII.test(text)) return lower;
  const bare = lower.normalize("NFD").replace(/\p{M}/gu, "");
  return bare.length === lower.length && lower.length === text.length ? bare : lower;
}
