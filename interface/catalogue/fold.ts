// Text folding for search: lower case without combining marks, but only where that keeps
// every character position, so a match position in folded text is a position as shown.

export function foldText(text: string): string {
  const lower = text.toLowerCase();
  const bare = lower.normalize("NFD").replace(/\p{M}/gu, "");
  return bare.length === lower.length && lower.length === text.length ? bare : lower;
}
