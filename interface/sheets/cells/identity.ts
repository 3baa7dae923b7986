// What tells apart two rows of the same title: their catalogue numbers, tempos, keys, dates,
// codes and vocabulary values. Rows agree unless some value both carry differs.

export type RowIdentity = Map<string, string>;

// The part of a column's target that identity needs.
export interface IdentityTarget {
  kind: string;
  key?: string;
  listId?: string;
}

const IDENTITY_KEYS = new Set(["catalogNumber", "bpm", "musicalKey", "date", "year", "durations", "description", "isrc", "iswc"]);

function identityKey(target: IdentityTarget | undefined): string | undefined {
  if (!target) return undefined;
  if (target.kind === "track" && target.key !== undefined && IDENTITY_KEYS.has(target.key)) return `track:${target.key}`;
  if (target.kind === "vocab" && target.listId !== undefined) return `vocab:${target.listId}`;
  return undefined;
}

export function rowIdentity(row: readonly string[], targets: readonly (IdentityTarget | undefined)[]): RowIdentity {
  const identity: RowIdentity = new Map();
  targets.forEach((target, col) => {
    const key = identityKey(target);
    if (key === undefined) return;
    const value = (row[col] ?? "").toLowerCase().replace(/\s+/g, "");
    if (value === "" || value === "-") return;
    identity.set(key, value);
  });
  return identity;
}

export function identitiesAgree(a: RowIdentity, b: RowIdentity): boolean {
  for (const [key, value] of a) {
    const other = b.get(key);
    if (other !== undefined && other !== value) return false;
  }
  return true;
}

// Adds to `into` the keys it lacks.
export function mergeIdentity(into: RowIdentity, from: RowIdentity): void {
  for (const [key, value] of from) if (!into.has(key)) into.set(key, value);
}
