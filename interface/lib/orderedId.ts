// Ids for rows written in bulk: UUIDs of the time-ordered form (version 7: 48 bits of
// milliseconds, a 12-bit counter, random bits). Ids made one after another sort one after
// another, so a batch of new rows lands on a few pages of each id index instead of one
// random page per row, and its commit writes those few pages rather than thousands.
// They read and compare like any other id; nothing takes meaning from their order.

let lastMs = -1;
let counter = 0;

const hex = (bytes: Uint8Array) => Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");

export function orderedId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  const now = Date.now();
  if (now > lastMs) {
    lastMs = now;
    // Starts low in its range so that many ids of one millisecond still count upwards.
    counter = ((bytes[6] & 0x07) << 8) | bytes[7];
  } else if (++counter > 0xfff) {
    // More ids than the counter holds in one millisecond (or the clock went back): borrow
    // the next millisecond so the order still holds.
    lastMs++;
    counter = 0;
  }
  let ms = lastMs;
  for (let i = 5; i >= 0; i--) {
    bytes[i] = ms % 256;
    ms = Math.floor(ms / 256);
  }
  bytes[6] = 0x70 | (counter >> 8);
  bytes[7] = counter & 0xff;
  bytes[8] = 0x80 | (bytes[8] & 0x3f);
  const h = hex(bytes);
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}
