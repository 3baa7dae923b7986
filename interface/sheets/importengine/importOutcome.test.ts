// The whole catalogue after a `fill` import into a furnished catalogue, and after its undo,
// compared with the recorded outcome of the row-by-row engine (importOutcome.snap.json):
// whatever statements carry the work, what is written and what the result lists stay the
// same. Random ids are replaced by what they name, change times are left out.
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { loadChecks, loadTrackFields, loadVocabLists } from "../../catalogue/fields";
import type { ImportTarget } from "../columns";
import { applyImport, undoImport, type ImportResult } from "./index";
import { planOf, t } from "./fixtures";

const cat = useTestCatalog();
beforeEach(() => localStorage.clear());

const q = <T = Record<string, unknown>>(sql: string) => cat.db.select<T>(sql);

const TABLES = [
  "tracks", "lists", "list_platforms", "platforms", "platform_groups", "tags", "track_tags", "track_attributes",
  "track_versions", "track_platform_status", "releases", "release_tracks", "wip_stages",
];
const TIMES = new Set(["added_at", "touched_at", "updated_at", "created_at", "changed_at"]);
// Row ids that name nothing a person sees: left out rather than labelled.
const ANONYMOUS = new Set(["track_platform_status", "track_versions"]);

// Every id of the catalogue → a label of what it names (tracks by title and number).
async function labels(): Promise<Map<string, string>> {
  const out = new Map<string, string>();
  const name = async (table: string, label: string, fields: string) => {
    for (const r of await q<{ id: string; a: unknown; b: unknown }>(`SELECT id, ${fields} FROM ${table}`)) out.set(r.id, `${label}:${r.a}/${r.b}`);
  };
  await name("tracks", "track", "title AS a, catalog_no AS b");
  await name("tags", "tag", "name AS a, '' AS b");
  await name("platforms", "platform", "name AS a, code AS b");
  await name("platform_groups", "group", "name AS a, '' AS b");
  await name("wip_stages", "stage", "name AS a, '' AS b");
  await name("releases", "release", "title AS a, upc AS b");
  await name("lists", "list", "name AS a, '' AS b");
  await name("track_versions", "version", "(SELECT title FROM tracks WHERE tracks.id = track_id) AS a, label AS b");
  for (const l of [...loadVocabLists(), ...loadTrackFields(), ...loadChecks()]) if (!out.has(l.id)) out.set(l.id, `setting:${l.name}`);
  return out;
}

const relabel = (names: Map<string, string>, value: unknown): unknown =>
  typeof value === "string" ? (names.get(value) ?? value) : Array.isArray(value) ? value.map((v) => relabel(names, v)) : value;

async function catalogue(names: Map<string, string>) {
  const out: Record<string, string[]> = {};
  for (const table of TABLES) {
    out[table] = (await q<Record<string, unknown>>(`SELECT * FROM ${table}`))
      .map((r) =>
        JSON.stringify(
          Object.entries(r)
            .filter(([k]) => !TIMES.has(k) && !(k === "id" && ANONYMOUS.has(table)))
            .map(([k, v]) => [k, relabel(names, v)]),
        ),
      )
      .sort();
  }
  out.settings = [JSON.stringify(relabel(names, [loadVocabLists(), loadTrackFields(), loadChecks()].map((s) => s.map((x) => x.id))))];
  return out;
}

function summary(result: ImportResult, names: Map<string, string>) {
  const l = (v: unknown) => relabel(names, v);
  return {
    ...result,
    trackIds: [...(l(result.trackIds) as string[])].sort(),
    createdPlatformIds: l(result.createdPlatformIds),
    createdVocabIds: l(result.createdVocabIds),
    createdFieldIds: l(result.createdFieldIds),
    createdCheckIds: l(result.createdCheckIds),
    createdListId: l(result.createdListId),
    createdReleaseIds: l(result.createdReleaseIds),
    releaseLinks: result.releaseLinks.map((k) => `${l(k.releaseId)} ← ${l(k.trackId)}`).sort(),
    createdTagIds: [...(l(result.createdTagIds) as string[])].sort(),
    createdStageIds: l(result.createdStageIds),
    filled: result.filled.map((f) => ({
      ...f,
      trackId: l(f.trackId),
      tagIds: l(f.tagIds),
      statuses: l(f.statuses),
      aliases: l(f.aliases),
      versions: l(f.versions),
      attrs: f.attrs.map((a) => ({ ...a, listId: l(a.listId) })),
    })),
  };
}

async function furnish() {
  await insertRow(cat.db, "platforms", { id: "p5", name: "Pond5", code: "P5", group_id: "default-group", sort_order: 0 });
  await insertRow(cat.db, "platforms", { id: "aj", name: "Audiojungle", code: "AJ", group_id: "default-group", sort_order: 1 });
  for (const [k, p] of ["p5", "aj"].entries()) await insertRow(cat.db, "list_platforms", { list_id: "stocks", platform_id: p, sort_order: k });
  await insertRow(cat.db, "wip_stages", { id: "s-idea", name: "Idea", color: 0, sort_order: 1 });
  await addTrack(cat.db, { id: "rain", title: "Rain", notes: "mine", list_id: "stocks", catalog_no: "1" });
  await addTrack(cat.db, { id: "sun", title: "Sun", bpm: "100", list_id: "stocks", catalog_no: "2", stems: 1 });
  await addTrack(cat.db, { id: "moon", title: "Moon", list_id: "stocks", catalog_no: "3" });
  await addTrack(cat.db, { id: "idea", title: "Sketch", list_id: "stocks", stage: "in_progress", wip_stage_id: "s-idea", wip_sort: 4 });
  await insertRow(cat.db, "track_platform_status", { id: "s-rain", track_id: "rain", platform_id: "p5", status: "not_marked" });
  await insertRow(cat.db, "track_platform_status", { id: "s-sun", track_id: "sun", platform_id: "p5", status: "uploaded", name_on_platform: "Sun P5" });
  await insertRow(cat.db, "track_platform_status", { id: "s-sun2", track_id: "sun", platform_id: "aj", status: "not_marked" });
  await insertRow(cat.db, "track_versions", { id: "v-sun", track_id: "sun", label: "Full", duration: "2:00", sort_order: 0 });
  await insertRow(cat.db, "tags", { id: "tag-old", name: "old" });
  await insertRow(cat.db, "track_tags", { track_id: "rain", tag_id: "tag-old" });
  await insertRow(cat.db, "track_attributes", { track_id: "sun", list_id: "energy", value: "High" });
  await insertRow(cat.db, "releases", { id: "rel-night", title: "Night", kind: "single" });
  await insertRow(cat.db, "release_tracks", { release_id: "rel-night", track_id: "moon", position: 1 });
}

const TARGETS: ImportTarget[] = [
  t("title"), t("catalogNumber"), t("bpm"), t("notes"), t("date"), t("versions"), t("durations"), t("stems"),
  { kind: "platform", name: "Pond5", platformId: "p5" }, { kind: "alias", name: "Pond5", platformId: "p5", also: [] },
  { kind: "platform", name: "Audiojungle", platformId: "aj" }, { kind: "platform", name: "Newsite" }, t("tags"),
  { kind: "vocab", listId: "energy" }, { kind: "vocab", listId: "genre" }, { kind: "newField", name: "Mood note" },
  { kind: "newCheck", name: "Mastered" }, t("boardStage"), t("release"), t("upc"),
];
const HEAD = [
  "Title", "#", "BPM", "Notes", "Date", "Versions", "Lengths", "Stems", "Pond5", "Name on Pond5", "Audiojungle", "Newsite", "Tags",
  "Energy", "Genre", "Mood", "Mastered", "Board", "Release", "UPC",
];
const ROWS = [
  HEAD,
  ["Rain", "", "120", "sheet", "2021", "Full, Short", "2:00, 0:30", "yes", "yes", "Rain P5", "review", "", "old, new", "High", "Ambient", "soft", "x", "", "Night", ""],
  ["Sun", "", "128", "", "05.03.2022", "Loop", "0:15", "", "no", "Other", "yes", "yes", "calm", "Low, High", "Rock", "", "", "", "", "555"],
  ["Moon", "", "", "", "", "Full", "3:10", "yes", "", "Moon P5", "", "", "", "", "", "", "x", "", "Dawn", ""],
  ["Rain", "", "90", "again", "2020", "Edit", "1:00", "", "uploaded", "Rain again", "yes", "yes", "new, wet", "Low", "Lo-fi", "hard", "", "", "", ""],
  ["Twin", "N-1", "100", "", "2023", "", "", "", "yes", "", "", "", "calm", "", "", "", "", "", "Dawn", ""],
  ["Twin", "", "100", "second", "", "Full", "1:00", "yes", "", "Twin P5", "yes", "", "calm, extra", "Mid", "Rock", "mild", "x", "", "", "777"],
  ["Twin", "", "140", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""],
  ["Draft", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "Polish", "", ""],
  ["Draft 2", "", "", "", "", "", "", "", "", "", "", "", "idea", "", "", "", "", "Idea", "", ""],
  ["Fresh", "", "75", "", "2019", "", "", "", "review", "", "", "", "", "", "", "", "", "", "Dawn", "777"],
  ["Fresh 2", "N-9", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""],
];

it("a fill import into a furnished catalogue and its undo give the recorded catalogue and result", async () => {
  await furnish();
  const result = await applyImport(cat.db, ROWS, planOf(TARGETS, { onDuplicate: "fill" }));
  const names = await labels();
  const after = { result: summary(result, names), catalogue: await catalogue(names) };
  await undoImport(cat.db, result);
  const undone = await catalogue(names);
  await expect(JSON.stringify({ after, undone }, null, 1)).toMatchFileSnapshot("./importOutcome.snap.json");
});
