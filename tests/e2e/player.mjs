// End to end, the player in the real window: a made 10-second WAV linked to a track plays
// from the table's play button until the bar's clock passes 0:02 (the bar is saved as a
// picture); paused, the file renamed away and play pressed again, the bar says the file is
// not where it was.
//
// e2e.mjs registers these with `playerChecks`; alone: node tests/e2e/player.mjs <build folder>

import { mkdirSync, renameSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";
import { monoWav, tone330 } from "./wav.mjs";

const wav = (seconds, rate = 22050) => monoWav(seconds, rate, tone330(rate));

const CLOCK = "return document.querySelector('.ply-bar .ply-clock')?.textContent || ''";
const PLAY_LABEL = "return document.querySelector('.ply-bar .ply-play')?.getAttribute('aria-label') || ''";
const NOTE = "return document.querySelector('.ply-bar .ply-note')?.textContent || ''";
const secondsOf = (clock) => {
  const m = /^(\d+):(\d\d)$/.exec(clock);
  return m ? Number(m[1]) * 60 + Number(m[2]) : -1;
};

export function playerChecks({ check, program, outDir }) {
  check("player: a WAV plays from the table's play button; moved away, the bar says so", async () => {
    await withProgram(program, "player", async (d, { root }) => {
      await d.waitForCatalog();
      const folder = join(root, "music", "Night Walk");
      mkdirSync(folder, { recursive: true });
      const file = join(folder, "Night Walk.wav");
      writeFileSync(file, wav(10));
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, durations, folder_path, added_at, touched_at) " +
          "VALUES ('e2e-play', 'Night Walk', 'catalog', '1', '0:10', ?, datetime('now'), datetime('now'))",
        [folder],
      );
      await d.sql(
        "INSERT INTO track_versions (id, track_id, label, file, path, duration, kind, sort_order) VALUES ('e2e-v', 'e2e-play', 'Main', 'Night Walk.wav', ?, '0:10', 'version', 0)",
        [file],
      );
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.waitFor("return document.querySelectorAll('.track-row .play-btn').length", 1, 30000);
      await d.script("document.querySelector('.track-row[data-track-id=\"e2e-play\"] .play-btn').click(); return null");
      await d.waitFor(CLOCK, (c) => secondsOf(c) >= 2, 30000);
      await d.waitFor(PLAY_LABEL, "Pause Night Walk, Main");
      await d.steady("return document.querySelector('.ply-bar')?.getBoundingClientRect().top ?? null", ".ply-bar");
      writeFileSync(join(outDir, "player-bar.png"), await d.screenshot());

      await d.click(await d.find(".ply-bar .ply-play"));
      await d.waitFor(PLAY_LABEL, "Play Night Walk, Main");
      renameSync(file, join(folder, "Night Walk (old).wav"));
      await d.click(await d.find(".ply-bar .ply-play"));
      await d.waitFor(NOTE, (t) => t.includes("This file is not where it was.") && t.includes("Find file…"));
      await d.waitFor(PLAY_LABEL, "Play Night Walk, Main");
    });
  });
}

// A short loop plays gapless: the whole file is fetched from the local audio server and
// decoded (the ring engine), and the position wraps round at its end.
export function playerLoopChecks({ check, program }) {
  check("player: a short loop is fetched whole and plays round", async () => {
    await withProgram(program, "player-loop", async (d, { root }) => {
      await d.waitForCatalog();
      const folder = join(root, "music", "Pulse");
      mkdirSync(folder, { recursive: true });
      const file = join(folder, "Pulse_loop.wav");
      writeFileSync(file, wav(3));
      await d.sql(
        "INSERT INTO tracks (id, title, stage, catalog_no, durations, added_at, touched_at) VALUES ('e2e-loop', 'Pulse', 'catalog', '1', '0:03', datetime('now'), datetime('now'))",
      );
      await d.sql(
        "INSERT INTO track_versions (id, track_id, label, file, path, duration, kind, sort_order) VALUES ('e2e-lv', 'e2e-loop', 'Loop', 'Pulse_loop.wav', ?, '0:03', 'version', 0)",
        [file],
      );
      await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
      await d.waitForCatalog();
      await d.waitFor("return document.querySelectorAll('.track-row .play-btn').length", 1, 30000);
      await d.script("document.querySelector('.track-row[data-track-id=\"e2e-loop\"] .play-btn').click(); return null");
      await d.waitFor("return document.querySelector('.ply-bar .ply-loop')?.getAttribute('aria-pressed') || ''", "true");
      await d.waitFor(
        "return performance.getEntriesByType('resource').some((e) => e.initiatorType === 'fetch' && e.name.endsWith('/Pulse_loop.wav'))",
        true,
      );
      // Past 0:02, then back at 0:00 or 0:01 while still playing: it went round.
      await d.waitFor(CLOCK, (c) => secondsOf(c) >= 2, 30000);
      await d.waitFor(CLOCK, (c) => secondsOf(c) >= 0 && secondsOf(c) < 2, 30000);
      await d.waitFor(PLAY_LABEL, "Pause Pulse, Loop");
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  const register = { check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir };
  playerChecks(register);
  playerLoopChecks(register);
  await runChecks(checks);
}
