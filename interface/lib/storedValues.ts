// Per-computer values in local storage that must never break the caller: storage can be
// missing or refuse access (a locked-down web view), and a full or refused store keeps the
// old value. Reads then answer null; writes and removals do nothing.

export function readStored(key: string): string | null {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStored(key: string, value: string): void {
  try {
    localStorage.setItem(key, value);
  } catch {
    /* unwritable storage keeps the old value */
  }
}

export function removeStored(key: string): void {
  try {
    localStorage.removeItem(key);
  } catch {
    /* nothing to remove from */
  }
}
