// End to end, the track card in the real window: a rename in the card's title box is saved,
// and Ctrl+Z brings the old title back; the card of a track with a platform, values, a
// description and a former title another track now bears is saved as a picture.
//
// e2e.mjs registers these with `cardChecks`; alone: node tests/e2e/card.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { CTRL_Z } from "./fixture.mjs";

const ROWS = "return document.querySelectorAll('.track-row').length";
const TITLE_BUTTON = "return document.querySelector('aside.card .card-title')?.getAttribute('aria-label') || ''";

async function makeCatalogue(d) {
  await d.sql("INSERT INTO platforms (id, name, sort_order) VALUES ('e2e-p1', 'Pond5', 1)");
  await d.sql("INSERT INTO lists (id, name, sort_order) VALUES ('e2e-l', 'Library A', 1)");
  await d.sql("INSERT INTO list_platforms (list_id, platform_id, sort_order) VALUES ('e2e-l', 'e2e-p1', 0)");
  await d.sql(
    "INSERT INTO tracks (id, title, list_id, stage, catalog_no, genre, bpm, musical_key, description, added_at, touched_at) " +
      "VALUES ('e2e-card', 'Blue Hour', 'e2e-l', 'catalog', '7', 'Ambient', '92', 'A minor', 'Slow pads under a soft piano.', datetime('now'), datetime('now'))",
  );
  await d.sql("INSERT INTO track_platform_status (id, track_id, platform_id, status) VALUES ('e2e-s', 'e2e-card', 'e2e-p1', 'uploaded')");
  // A former title that another catalogue track bears now: the card shows the clash.
  await d.sql("INSERT INTO track_title_history (id, track_id, platform_id, old_title) VALUES ('e2e-h', 'e2e-card', NULL, 'Harbour Lights')");
  await d.sql(
    "INSERT INTO tracks (id, title, list_id, stage, catalog_no, added_at, touched_at) VALUES ('e2e-other', 'Harbour Lights', 'e2e-l', 'catalog', '8', datetime('now'), datetime('now'))",
  );
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog();
  await d.waitFor(ROWS, 2, 30000);
}

async function typeKeys(d, keys) {
  const actions = [];
  for (const ch of keys) actions.push({ type: "keyDown", value: ch }, { type: "keyUp", value: ch });
  await d.actions([{ type: "key", id: "keyboard", actions }]);
  await d.releaseActions().catch(() => {});
}

const storedTitle = async (d) => (await d.select("SELECT title FROM tracks WHERE id = 'e2e-card'"))[0]?.title;

async function waitForTitle(d, expected, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let seen;
  while (Date.now() < end) {
    seen = await storedTitle(d);
    if (seen === expected) return;
  }
  throw new Error(`expected the stored title ${expected}, saw ${seen}`);
}

async function openCard(d) {
  await d.waitForCatalog();
  await makeCatalogue(d);
  await d.click(await d.find('.track-row[data-track-id="e2e-card"]'));
  await d.waitFor(TITLE_BUTTON, "Rename: Blue Hour");
}

export function cardChecks({ check, program, outDir }) {
  check("card: a rename in the title box is saved, and Ctrl+Z brings the old title back", async () => {
    await withProgram(program, "card-rename", async (d) => {
      await openCard(d);
      await d.click(await d.find("aside.card .card-title"));
      await d.waitFor("return document.activeElement?.classList.contains('card-title-box') || false", true);
      // The box opens with its text selected: typing replaces it, Enter leaves and saves.
      await typeKeys(d, "Dusk\uE007");
      await waitForTitle(d, "Dusk");
      await d.waitFor(TITLE_BUTTON, "Rename: Dusk");
      await d.click(await d.find(".view-title"));
      await d.actions(CTRL_Z);
      await d.releaseActions().catch(() => {});
      await waitForTitle(d, "Blue Hour");
      await d.waitFor(TITLE_BUTTON, "Rename: Blue Hour");
    });
  });

  check("card: the track card as a picture", async () => {
    await withProgram(program, "card-picture", async (d) => {
      await openCard(d);
      await d.waitFor("return document.querySelector('aside.card .card-pill')?.getAttribute('aria-label') || ''", "Pond5: Live");
      await d.waitFor("return document.querySelector('aside.card .card-clashes h3')?.textContent || ''", "Name conflict");
      await d.steady("return document.querySelector('aside.card')?.getBoundingClientRect().height ?? null", "aside.card");
      writeFileSync(join(outDir, "track-card.png"), await d.screenshot());
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  cardChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
