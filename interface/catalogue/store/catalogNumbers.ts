// Catalogue numbers: free-form labels (42, TW-009, 2024/15). The next number continues the
// pattern of the track inserted last; labels sort naturally, blanks last.

import type { Database } from "../../shell/host";

const isBlank = (s: string | null | undefined): boolean => s == null || s.trim() === "";

// Adds one to a decimal digit string of any length.
function addOne(digits: string): string {
  const out = digits.split("");
  let i = out.length - 1;
  for (; i >= 0; i--) {
    if (out[i] === "9") {
      out[i] = "0";
    } else {
      out[i] = String.fromCharCode(out[i].charCodeAt(0) + 1);
      break;
    }
  }
  return i < 0 ? "1" + out.join("") : out.join("");
}

export function incrementCatalogNo(label: string | null | undefined): string {
  if (!label) return "1";
  const m = /[0-9]+(?=[^0-9]*$)/.exec(label);
  if (!m) return "1";
  const run = m[0];
  // The value plus one, padded with zeros to the run's width (it grows only when needed).
  const next = addOne(run).padStart(run.length, "0");
  return label.slice(0, m.index) + next + label.slice(m.index + run.length);
}

export async function nextCatalogNo(db: Database): Promise<string> {
  const rows = await db.select<{ catalog_no: string }>(
    "SELECT catalog_no FROM tracks WHERE catalog_no IS NOT NULL AND TRIM(catalog_no) <> '' ORDER BY rowid DESC",
  );
  const taken = new Set(rows.map((r) => r.catalog_no.trim().toLowerCase()));
  let candidate = incrementCatalogNo(rows.length ? rows[0].catalog_no : null);
  for (let i = 0; i < taken.size && taken.has(candidate.trim().toLowerCase()); i++) {
    candidate = incrementCatalogNo(candidate);
  }
  return candidate;
}

const collator = new Intl.Collator(undefined);

function runs(label: string): string[] {
  return label.match(/[0-9]+|[^0-9]+/g) ?? [];
}

function compareDigits(a: string, b: string): number {
  const x = a.replace(/^0+/, "");
  const y = b.replace(/^0+/, "");
  if (x.length !== y.length) return x.length - y.length;
  return x < y ? -1 : x > y ? 1 : 0;
}

export function compareCatalogNo(a: string | null | undefined, b: string | null | undefined): number {
  const blankA = isBlank(a);
  const blankB = isBlank(b);
  if (blankA && blankB) return 0;
  if (blankA) return 1;
  if (blankB) return -1;
  const x = a as string;
  const y = b as string;
  const ra = runs(x);
  const rb = runs(y);
  const shared = Math.min(ra.length, rb.length);
  for (let i = 0; i < shared; i++) {
    const p = ra[i];
    const q = rb[i];
    const digits = /^[0-9]/.test(p) && /^[0-9]/.test(q);
    const c = digits ? compareDigits(p, q) : collator.compare(p.toLowerCase(), q.toLowerCase());
    if (c !== 0) return c;
  }
  if (ra.length !== rb.length) return ra.length - rb.length;
  return x < y ? -1 : x > y ? 1 : 0;
}

export function compareCatalogNoDirected(
  a: string | null | undefined,
  b: string | null | undefined,
  direction: 1 | -1,
): number {
  const blankA = isBlank(a);
  const blankB = isBlank(b);
  if (blankA && blankB) return 0;
  if (blankA) return 1;
  if (blankB) return -1;
  return compareCatalogNo(a, b) * direction;
}

export async function setCatalogNo(db: Database, trackId: string, typed: string): Promise<string> {
  const trimmed = typed.trim();
  const number = trimmed === "" ? await nextCatalogNo(db) : trimmed;
  await db.execute("UPDATE tracks SET catalog_no = ?, updated_at = datetime('now') WHERE id = ?", [number, trackId]);
  return number;
}
