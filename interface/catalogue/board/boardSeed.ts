// What a new catalogue's board starts with: six stages whenever the stage table is empty,
// and three to-do templates once per catalogue (the app_state key kt.wipSeeded says so).

import type { BindValue, Database } from "../../shell/host";
import { russianText, translate } from "../../shell/texts";
import { seedStages } from "./board";
import { placeUnplacedCards } from "./boardPlacing";

export interface SeedTemplate {
  id: string;
  name: string;
  sortOrder: number;
  items: { id: string; text: string; sortOrder: number }[];
}

export interface BoardSeed {
  stages: { name: string; color: number }[];
  templates: SeedTemplate[];
}

const SEED_TEMPLATES: readonly { name: string; items: readonly string[] }[] = [
  { name: "Mix checks", items: ["Check levels", "Check mono", "Leave headroom", "Check phase", "Compare with reference"] },
  { name: "Stock versions", items: ["Main", "60 sec", "30 sec", "15 sec", "Loop version", "Stems"] },
  { name: "Before Mark ready", items: ["Final title", "BPM and key", "Render WAV", "Render MP3 preview"] },
];

const templateId = (n: number) => `seed-template-${n}`;
const itemId = (template: string, n: number) => `${template}-item-${n}`;

// The seed in the language the interface shows now.
export function boardSeed(): BoardSeed {
  return {
    stages: seedStages.map((s) => ({ name: translate(s.name), color: s.color })),
    templates: SEED_TEMPLATES.map((t, ti) => {
      const id = templateId(ti + 1);
      return {
        id,
        name: translate(t.name),
        sortOrder: ti + 1,
        items: t.items.map((text, ii) => ({ id: itemId(id, ii + 1), text: translate(text), sortOrder: ii + 1 })),
      };
    }),
  };
}

// The English wording of the seed row with this id, if the id is a seed id.
function seedTextOf(rowId: string): string | undefined {
  const m = /^seed-template-(\d+)(?:-item-(\d+))?$/.exec(rowId);
  if (!m) return undefined;
  const template = SEED_TEMPLATES[Number(m[1]) - 1];
  if (!template) return undefined;
  return m[2] === undefined ? template.name : template.items[Number(m[2]) - 1];
}

// A seed template's name or item text, stored in English or Russian, shows in the current
// language; only the seed text of that very row is recognised.
export function templateDisplayText(rowId: string, text: string): string {
  const english = seedTextOf(rowId);
  if (english !== undefined && (text === english || text === russianText(english))) return translate(english);
  return text;
}

export interface SeedResult {
  stages: boolean;
  templates: boolean;
  placed: boolean;
}

export async function seedBoard(db: Database, seed: BoardSeed): Promise<SeedResult> {
  const result: SeedResult = { stages: false, templates: false, placed: false };
  // Both reads go at once; the writes below still follow each other in order.
  const [[count], flag] = await Promise.all([
    db.select<{ n: number }>("SELECT COUNT(*) AS n FROM wip_stages"),
    db.select<{ key: string }>("SELECT key FROM app_state WHERE key = 'kt.wipSeeded'"),
  ]);
  // The writes go to the host as one request of several statements, run in this order and
  // each committed on its own: a failing one stops the ones after it, as separate requests
  // awaited one by one would, without a round trip per statement.
  const statements: string[] = [];
  const values: BindValue[] = [];
  if (Number(count?.n ?? 0) === 0 && seed.stages.length > 0) {
    statements.push(`INSERT INTO wip_stages (id, name, color, sort_order) VALUES ${seed.stages.map(() => "(?, ?, ?, ?)").join(", ")}`);
    values.push(...seed.stages.flatMap((s, k) => [crypto.randomUUID(), s.name, s.color, k + 1]));
    result.stages = true;
  }
  if (flag.length === 0) {
    if (seed.templates.length > 0) {
      statements.push(`INSERT OR IGNORE INTO todo_templates (id, name, sort_order) VALUES ${seed.templates.map(() => "(?, ?, ?)").join(", ")}`);
      values.push(...seed.templates.flatMap((t) => [t.id, t.name, t.sortOrder]));
      const items = seed.templates.flatMap((t) => t.items.map((i) => [i.id, t.id, i.text, i.sortOrder]));
      if (items.length > 0) {
        statements.push(
          `INSERT OR IGNORE INTO todo_template_items (id, template_id, text, sort_order) VALUES ${items.map(() => "(?, ?, ?, ?)").join(", ")}`,
        );
        values.push(...items.flat());
      }
    }
    statements.push(
      "INSERT INTO app_state (key, value, updated_at) VALUES (?, '1', datetime('now')) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
    );
    values.push("kt.wipSeeded");
    result.templates = true;
  }
  if (statements.length > 0) await db.execute(statements.join(";\n"), values);
  result.placed = await placeUnplacedCards(db);
  return result;
}

// One seeding at a time per catalogue handle: each call waits for the one before it on the
// same handle (whose failure is ignored).
const chains = new WeakMap<Database, Promise<unknown>>();

export function seedBoardOnce(db: Database, seed: BoardSeed): Promise<SeedResult> {
  const before = chains.get(db) ?? Promise.resolve();
  const run = before.catch(() => undefined).then(() => seedBoard(db, seed));
  chains.set(db, run);
  return run;
}
