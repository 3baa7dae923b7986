// loadTracks reads with other statements than the load as first written (statuses keyed by
// platform rowids, rows as arrays, everything sent at once, records finished on first read).
// On a furnished catalogue it must give exactly the records the first loader gave.
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { setTransport, type Transport } from "../../shell/host";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import { insertBatched } from "../statuses";
import { loadTracksAsFirstWritten } from "./referenceLoad";
import { loadTracks } from "./trackLoad";
import type { Track } from "./tracks";

// A small deterministic generator, so a failure can be replayed.
function random(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const TRACKS = 400;
const PLATFORMS = 24;
const STATUSES = ["uploaded", "not_uploaded", "pending", "rejected", "not_marked", "bogus"];
const TITLES = ["Night Drive", "Café del Mar", "Cafe\u0301 Noir", "Ωmega", "夜のドライブ", "Straße", "  padded  ", "emoji 🎧 track", "ÉLAN", "x"];

let fx: CatalogueFixture;
beforeAll(async () => {
  localStorage.clear();
  localStorage.setItem("kt.trackChecks", JSON.stringify([{ id: "check-1", name: "Mastered" }]));
  localStorage.setItem("kt.trackFields", JSON.stringify([{ id: "field-mood2", name: "Second Mood" }]));
  fx = await freshCatalogue();
  const db = fx.db;
  const r = random(16);
  const pick = <T,>(list: readonly T[]): T => list[Math.floor(r() * list.length)];
  const maybe = <T,>(p: number, v: T): T | null => (r() < p ? v : null);
  const uuid = () => crypto.randomUUID();

  // Platforms inserted in an order unrelated to their ids, so rowid order and id order differ.
  const platformIds = Array.from({ length: PLATFORMS }, () => uuid());
  const platformRows = platformIds.map((id, i) => [id, `Plätform ${i} ${pick(["Ü", "ß", "東", "&"])}`]);
  await insertBatched(db, "INSERT INTO platforms (id, name) VALUES", "(?, ?)", 2, platformRows);

  const trackIds: string[] = [];
  const tracks: (string | number | null)[][] = [];
  for (let i = 0; i < TRACKS; i++) {
    const id = uuid();
    trackIds.push(id);
    const stage = r() < 0.3 ? "in_progress" : "catalog";
    tracks.push([
      id,
      `${pick(TITLES)} ${i % 7 === 0 ? "" : i}`,
      stage,
      maybe(0.7, r() < 0.5 ? String(i) : ` ${i} `),
      maybe(0.8, `20${10 + (i % 15)}-0${1 + (i % 9)}-1${i % 10}`) ?? (r() < 0.5 ? "" : null),
      pick(["day", "month", "year", null, "bogus"]),
      `2025-0${1 + (i % 9)}-0${1 + (i % 8)} 10:00:00`,
      maybe(0.6, pick(["Ambient, House", "Électro", "Jazz"])),
      maybe(0.3, "Deep"),
      maybe(0.5, pick(["Calm", "Dark, Moody"])),
      maybe(0.2, "Trailer"),
      maybe(0.4, pick(["<p>Tom &amp; Jerry&nbsp;</p>", "plain words", "&#x1F3A7; &#0; &bogus; <b>bold</b>", "   "])),
      maybe(0.4, pick(["notes\nline two", "  ", "<i>x</i> &lt;y&gt;"])),
      maybe(0.5, pick(["2:31, 0:30 / 1:00 2024-05-01 -", "151", "abc", "1:02:03"])),
      maybe(0.3, `ISRC${i}`),
      maybe(0.1, `ISWC${i}`),
      r() < 0.3 ? 1 : 0,
      maybe(0.2, `/music/${i}`),
      maybe(0.1, "ok"),
      maybe(0.2, pick(["C", "Am"])),
      maybe(0.1, "2025-06-01 12:00:00"),
      stage === "in_progress" ? maybe(0.5, r() * 100) : null,
      maybe(0.1, "re-used"),
    ]);
  }
  await insertBatched(
    db,
    "INSERT INTO tracks (id, title, stage, catalog_no, catalog_date, catalog_date_precision, added_at, genre, subgenre, mood, theme, " +
      "description, notes, durations, isrc, iswc, stems, folder_path, files_state, musical_key, touched_at, wip_sort, duplicate_flag) VALUES",
    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
    23,
    tracks,
  );

  const statuses: (string | null)[][] = [];
  trackIds.forEach((t, i) => {
    if (i % 9 === 0) return; // some tracks have no status row at all
    for (const p of platformIds) {
      if (r() < 0.25) continue;
      const name = r() < 0.1 ? pick([TITLES[0].toUpperCase(), "Nachtfahrt", "夜", "", "Cafe\u0301 del Mar"]) : null;
      statuses.push([uuid(), t, p, pick(STATUSES), name]);
    }
  });
  await insertBatched(db, "INSERT INTO track_platform_status (id, track_id, platform_id, status, name_on_platform) VALUES", "(?, ?, ?, ?, ?)", 5, statuses);

  const tagIds = Array.from({ length: 12 }, () => uuid());
  await insertBatched(db, "INSERT INTO tags (id, name) VALUES", "(?, ?)", 2, tagIds.map((id, i) => [id, `tag ${i} ${pick(["ü", "a, b", "東"])}`]));
  const links: string[][] = [];
  for (const t of trackIds) for (const g of tagIds) if (r() < 0.2) links.push([t, g]);
  await insertBatched(db, "INSERT INTO track_tags (track_id, tag_id) VALUES", "(?, ?)", 2, links);

  const values: string[][] = [];
  for (const t of trackIds) {
    if (r() < 0.5) values.push([t, "energy", pick(["High", "Low"])]);
    if (r() < 0.3) values.push([t, "energy", "Mid"]);
    if (r() < 0.3) values.push([t, "check-1", "1"]);
    if (r() < 0.2) values.push([t, "tags.off", "synth"]);
    if (r() < 0.2) values.push([t, "field-mood2", "Sombre é"]);
    if (r() < 0.1) values.push([t, "unknown-list", "Odd"]);
  }
  await insertBatched(db, "INSERT INTO track_attributes (track_id, list_id, value) VALUES", "(?, ?, ?)", 3, values);

  const history: (string | null)[][] = [];
  for (const t of trackIds) {
    if (r() < 0.3) history.push([uuid(), t, null, pick(["Old Title", "", "Night drive", "Ünïcode"])]);
    if (r() < 0.2) history.push([uuid(), t, pick(platformIds), pick(["Former name", "NIGHT DRIVE"])]);
  }
  await insertBatched(db, "INSERT INTO track_title_history (id, track_id, platform_id, old_title) VALUES", "(?, ?, ?, ?)", 4, history);

  const releases = Array.from({ length: 20 }, (_, i) => [uuid(), `Release ${i} é`, i % 3 === 0 ? null : `0123${i}`]);
  await insertBatched(db, "INSERT INTO releases (id, title, upc) VALUES", "(?, ?, ?)", 3, releases);
  const releaseLinks: (string | number)[][] = [];
  trackIds.forEach((t, i) => {
    if (i % 4 === 0) releaseLinks.push([releases[i % 20][0] as string, t, 1]);
    if (i % 10 === 0) releaseLinks.push([releases[(i + 1) % 20][0] as string, t, 2]);
  });
  await insertBatched(db, "INSERT INTO release_tracks (release_id, track_id, position) VALUES", "(?, ?, ?)", 3, releaseLinks);

  const versions: (string | null)[][] = [];
  for (const t of trackIds) if (r() < 0.3) versions.push([uuid(), t, pick(["version", "stem"]), maybe(0.7, "/m/a.wav")]);
  await insertBatched(db, "INSERT INTO track_versions (id, track_id, kind, path) VALUES", "(?, ?, ?, ?)", 4, versions);

  const todos: (string | number)[][] = [];
  const fixes: (string | number)[][] = [];
  for (const t of trackIds) {
    if (r() < 0.3) for (let k = 0; k < 3; k++) todos.push([uuid(), t, `to-do ${k} ü`, r() < 0.5 ? 1 : 0, Math.floor(r() * 3)]);
    if (r() < 0.2) fixes.push([uuid(), t, Math.floor(r() * 200), `fix at ${r() < 0.5 ? "0:12" : "1:00 — clic"}`]);
  }
  await insertBatched(db, "INSERT INTO track_todos (id, track_id, text, done, sort_order) VALUES", "(?, ?, ?, ?, ?)", 5, todos);
  await insertBatched(db, "INSERT INTO track_fixes (id, track_id, at_sec, text) VALUES", "(?, ?, ?, ?)", 4, fixes);
}, 60_000);
afterAll(async () => {
  await fx.stop();
  localStorage.clear();
});

// Every field as a plain value (reading the ones worked out on first read).
const plain = (tracks: Track[]) => JSON.parse(JSON.stringify(tracks)) as unknown;

describe("loadTracks against the load as first written", () => {
  it("gives the same records on a furnished catalogue", async () => {
    const older = await loadTracksAsFirstWritten(fx.db);
    const newer = await loadTracks(fx.db);
    expect(newer).toHaveLength(TRACKS);
    expect(plain(newer)).toStrictEqual(plain(older));
  });

  it("answers records that copy, spread and take assignments like plain objects", async () => {
    const [reference] = await loadTracksAsFirstWritten(fx.db);
    const [first] = await loadTracks(fx.db);
    const copy = { ...first, title: "changed" };
    expect(copy.statusByPlatform).toStrictEqual(reference.statusByPlatform);
    expect(copy.searchText).toBe(reference.searchText);
    expect(Object.keys(first)).toStrictEqual(Object.keys(reference));

    expect(copy.attributes).toStrictEqual(reference.attributes);
    expect(copy.attributes).toBe(first.attributes);

    const [second] = await loadTracks(fx.db);
    second.statusByPlatform = { p: "uploaded" };
    second.attributes = { energy: ["Low"] };
    second.searchSources = [];
    expect(second.statusByPlatform).toStrictEqual({ p: "uploaded" });
    expect(second.attributes).toStrictEqual({ energy: ["Low"] });
    expect(second.searchSources).toStrictEqual([]);
    expect(second.searchText).toBe("");
  });

  it("reads a track's values once, the same object for its field and its search sources", async () => {
    const older = await loadTracksAsFirstWritten(fx.db);
    const withValues = older.findIndex((t) => Object.keys(t.attributes).some((k) => k !== "check-1"));
    expect(withValues).toBeGreaterThanOrEqual(0);
    // Values put in place before the sources are first read leave the sources as loaded,
    // whichever field is read first.
    const [sourcesFirst, attributesFirst] = [await loadTracks(fx.db), await loadTracks(fx.db)];
    const a = sourcesFirst[withValues];
    expect(a.searchSources).toStrictEqual(older[withValues].searchSources);
    expect(a.attributes).toStrictEqual(older[withValues].attributes);
    const b = attributesFirst[withValues];
    const values = b.attributes;
    expect(b.attributes).toBe(values);
    b.attributes = {};
    expect(b.searchSources).toStrictEqual(older[withValues].searchSources);
    expect(b.attributes).toStrictEqual({});
  });

  it("asks every statement before the first answer comes back", async () => {
    // Answers are held back until fourteen statements are waiting (or a second has passed,
    // which a load that waits between statements would need); then all are let through.
    const held: (() => void)[] = [];
    let asked = 0;
    let waitingAtRelease = 0;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const release = () => {
      if (timer) clearTimeout(timer);
      if (waitingAtRelease === 0) waitingAtRelease = held.length;
      for (const go of held.splice(0)) go();
    };
    const inner = setTransport({
      async request(cmd, args) {
        const answer = inner.request(cmd, args);
        if (waitingAtRelease > 0) return answer;
        asked++;
        await new Promise<void>((go) => {
          held.push(go);
          if (asked === 14) release();
          else timer ??= setTimeout(release, 1000);
        });
        return answer;
      },
    } satisfies Transport);
    try {
      expect(await loadTracks(fx.db)).toHaveLength(TRACKS);
    } finally {
      setTransport(inner);
    }
    expect(waitingAtRelease).toBe(14);
  });

  it("reads the statuses again when tracks added between its parts move their bounds", async () => {
    // The later parts are held back until the first has answered and fifty tracks with the
    // largest ids exist; their bounds then lie above the ones the first part used.
    let firstPart: Promise<unknown> | null = null;
    let adding: Promise<unknown> | null = null;
    const added = Array.from({ length: 50 }, (_, i) => [`zz-${String(i).padStart(2, "0")}`, "added later"]);
    const inner = setTransport({
      async request(cmd, args) {
        const query = String(args.query ?? "");
        if (!query.includes("UNION ALL SELECT NULL")) return inner.request(cmd, args);
        if (firstPart === null) return (firstPart = inner.request(cmd, args)) as Promise<string>;
        adding ??= firstPart.then(() =>
          inner.request("plugin:sql|execute", {
            db: fx.db.path,
            query: `INSERT INTO tracks (id, title) VALUES ${added.map(() => "(?, ?)").join(", ")}`,
            values: added.flat(),
          }),
        );
        await adding;
        return inner.request(cmd, args);
      },
    } satisfies Transport);
    let newer: Track[];
    try {
      newer = await loadTracks(fx.db);
    } finally {
      setTransport(inner);
      await fx.db.execute("DELETE FROM tracks WHERE id LIKE 'zz-%'");
    }
    const older = await loadTracksAsFirstWritten(fx.db);
    const statuses = (tracks: Track[]) => Object.fromEntries(tracks.map((t) => [t.id, t.statusByPlatform]));
    expect(statuses(newer.filter((t) => !t.id.startsWith("zz-")))).toStrictEqual(statuses(older));
  });
});
