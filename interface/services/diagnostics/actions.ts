// The window's ring of its last few notable actions, for support reports. It lives in this
// page's memory only: every window has its own, empty at every start of the interface.

const RING_SIZE = 5;
const ring: string[] = [];

const two = (n: number) => String(n).padStart(2, "0");

// Notes an action as it begins, stamped with the local time of day.
export function noteAction(text: string, now: Date = new Date()): void {
  ring.push(`${two(now.getHours())}:${two(now.getMinutes())}:${two(now.getSeconds())} ${text}`);
  if (ring.length > RING_SIZE) ring.shift();
}

// The noted actions, oldest first, joined with " · "; "" when none.
export function recentActions(): string {
  return ring.join(" · ");
}

export function clearActionsForTests(): void {
  ring.length = 0;
}
