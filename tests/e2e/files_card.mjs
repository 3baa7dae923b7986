// End to end, the track card's Files zone in the real window: a track linked to two made WAV
// files shows both versions on its card, "In place" counts its one group, and a click on a
// version row plays that file until the bar's clock passes 0:01 (the zone is saved as a
// picture).
//
// e2e.mjs registers these with `filesCardChecks`; alone: node tests/e2e/files_card.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { monoWav, tone330 } from "./wav.mjs";

const wav = (seconds, rate = 22050) => monoWav(seconds, rate, tone330(rate));

const ROW = (name) => `return !!document.querySelector('aside.card .fz-row[aria-label="${name}"]')`;
const IN_PLACE = "return document.querySelector('aside.card .fz-inplace')?.textContent || ''";
const CLOCK = "return document.querySelector('.ply-bar .ply-clock')?.textContent || ''";
const PLAY_LABEL = "return document.querySelector('.ply-bar .ply-play')?.getAttribute('aria-label') || ''";
const secondsOf = (clock) => {
  const m = /^(\d+):(\d\d)$/.exec(clock);
  return m ? Number(m[1]) * 60 + Number(m[2]) : -1;
};

export function filesCardChecks({ check, program, outDir }) {
  check("files card: the card lists a track's versions and a version row plays", async () => {
    await withProgram(program, "files-card", async (d, { root }) => {
      await d.waitForCatalog();
      const folder = join(root, "music", "Tide Pool");
      mkdirSync(folder, { recursive: true });
      const main = join(folder, "Tide Pool.wav");
      const inst = join(folder, "Tide Pool (Instrumental).wav");
      writeFileSync(main, wav(8));
      writeFileSync(inst, wav(6));
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, durations, folder_path, added_at, touched_at) " +
          "VALUES ('e2e-files', 'Tide Pool', 'catalog', '1', '0:08, 0:06', ?, datetime('now'), datetime('now'))",
        [folder],
      );
      await d.sql(
        "INSERT INTO track_versions (id, track_id, label, file, path, duration, kind, sort_order) VALUES " +
          "('e2e-v1', 'e2e-files', 'Main', 'Tide Pool.wav', ?, '0:08', 'version', 0), " +
          "('e2e-v2', 'e2e-files', 'Instrumental', 'Tide Pool (Instrumental).wav', ?, '0:06', 'version', 1)",
        [main, inst],
      );
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.waitFor("return document.querySelectorAll('.track-row').length", 1, 30000);
      await d.click(await d.find('.track-row[data-track-id="e2e-files"]'));
      await d.waitFor(ROW("Play Main, Tide Pool.wav"), true, 30000);
      await d.waitFor(ROW("Play Instrumental, Tide Pool (Instrumental).wav"), true);
      await d.waitFor(IN_PLACE, (t) => t.includes("All 1"), 30000);

      await d.click(await d.find('aside.card .fz-row[aria-label="Play Instrumental, Tide Pool (Instrumental).wav"]'));
      await d.waitFor(CLOCK, (c) => secondsOf(c) >= 1, 30000);
      await d.waitFor(PLAY_LABEL, "Pause Tide Pool, Instrumental");
      await d.waitFor("return document.querySelector('aside.card .fz-row[aria-pressed=\"true\"]')?.getAttribute('aria-label') || ''",
        "Play Instrumental, Tide Pool (Instrumental).wav");
      await d.script("document.querySelector('aside.card .fz-zone')?.scrollIntoView({ block: 'center' }); return null");
      await d.steady("return document.querySelector('aside.card .fz-zone')?.getBoundingClientRect().top ?? null", "aside.card .fz-zone");
      writeFileSync(join(outDir, "files-card.png"), await d.screenshot());
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  filesCardChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir });
  await runChecks(checks);
}
