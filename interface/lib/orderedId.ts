// Ids for rows written in bulk: UUIDs of the time-ordered form (version 7: 48 bits of
// milliseconds, a 12-bit counter, random bits). Ids made one after another sort one after
// another, so a batch of new rows lands on a few pages of each id index instead of one
// random page per row, and its commit writes those few pages rather than thousands.
// They read and compare like any other id; nothing takes meaning from their order.

const HEX = Array.from({ length: 256 }, (_, i) => i.toString(16).padStart(2, "0"));

// Random bytes drawn a few thousand at a time: one draw per id costs more than the id.
let pool = new Uint8Array(0);
let taken = 0;
function randomBytes(n: number): Uint8Array {
  if (taken + n > pool.length) {
    pool = crypto.getRandomValues(new Uint8Array(4096));
    taken = 0;
  }
  taken += n;
  return pool.subarray(taken - n, taken);
}

let lastMs = -1;
let counter = 0;
let timePart = "";

export function orderedId(): string {
  const now = Date.now();
  if (now > lastMs) {
    lastMs = now;
    // Starts low in its range so that many ids of one millisecond still count upwards.
    const seed = randomBytes(2);
    counter = ((seed[0] & 0x07) << 8) | seed[1];
    timePart = "";
  } else if (++counter > 0xfff) {
    // More ids than the counter holds in one millisecond (or the clock went back): borrow
    // the next millisecond so the order still holds.
    lastMs++;
    counter = 0;
    timePart = "";
  }
  if (timePart === "") {
    const t = lastMs.toString(16).padStart(12, "0");
    timePart = `${t.slice(0, 8)}-${t.slice(8, 12)}-7`;
  }
  const r = randomBytes(8);
  return (
    `${timePart}${counter.toString(16).padStart(3, "0")}-${HEX[0x80 | (r[0] & 0x3f)]}${HEX[r[1]]}-` +
    `${HEX[r[2]]}${HEX[r[3]]}${HEX[r[4]]}${HEX[r[5]]}${HEX[r[6]]}${HEX[r[7]]}`
  );
}
