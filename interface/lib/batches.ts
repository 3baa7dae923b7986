// SQLite refuses a statement that binds more than 32,766 values, so every statement built
// from a list of ids takes at most kIdSlice of them.

export const ID_SLICE = 30000;

export function* sliced<T>(items: readonly T[], size: number = ID_SLICE): Generator<T[]> {
  for (let i = 0; i < items.length; i += size) yield items.slice(i, i + size);
}

export function placeholders(n: number): string {
  return Array.from({ length: n }, () => "?").join(", ");
}
