// Measures the player in the real program under WebKitWebDriver:
// 1. from a press of the table's play button to a moving position (the playing element's
//    time past 0, read every frame) for a made WAV, next to a bare <audio> element playing
//    the same server address in the same page, the anchor (goal: at most 100 ms more);
// 2. frame times while a 10-minute file plays with the bar shown (goal: 95th percentile
//    under 16 ms), beside the same page with nothing playing and the window's frame clock
//    alone (the page drawing nothing at all), the floor any page's frames sit on here.
//
//   node bench/player.mjs <tunewell-automation> [runs]

import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { withProgram } from "../tests/e2e/driver.mjs";
import { monoWav } from "../tests/e2e/wav.mjs";
import { loadLine, percentile } from "./first_paint.mjs";

const program = process.argv[2];
const runs = Math.max(3, Number(process.argv[3] ?? 7));

const wav = (seconds, rate) => monoWav(seconds, rate, (i) => Math.sin((i / rate) * 2 * Math.PI * 330) * (2000 + (i % 9000)));

// Presses the row's play button with every audio element watched, and answers the time
// until one plays past 0 (and its address).
const PRESS = `const done = arguments[arguments.length - 1];
  const [id] = arguments;
  const seen = [];
  const play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () { seen.push(this); return play.call(this); };
  const t0 = performance.now();
  document.querySelector('.track-row[data-track-id="' + id + '"] .play-btn').click();
  const tick = () => {
    const el = seen.find((e) => e.currentTime > 0);
    if (el) { HTMLMediaElement.prototype.play = play; return done({ ms: performance.now() - t0, src: el.src }); }
    if (performance.now() - t0 > 20000) return done({ error: 'no position after 20 s' });
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

const BARE = `const done = arguments[arguments.length - 1];
  const [src] = arguments;
  const el = new Audio();
  el.preload = 'auto';
  const t0 = performance.now();
  el.src = src;
  el.play().catch((e) => done({ error: String(e) }));
  const tick = () => {
    if (el.currentTime > 0) { const ms = performance.now() - t0; el.pause(); el.removeAttribute('src'); el.load(); return done({ ms }); }
    if (performance.now() - t0 > 20000) return done({ error: 'no position after 20 s' });
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

const FRAMES = `const done = arguments[arguments.length - 1];
  const frames = [];
  let last = 0;
  const tick = (now) => {
    if (last) frames.push(now - last);
    last = now;
    if (frames.length >= arguments[0]) return done(frames);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

const stats = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { median: percentile(s, 0.5), p95: percentile(s, 0.95), min: s[0], max: s[s.length - 1] };
};
const line = (f) => `median ${f.median.toFixed(1)} ms, min ${f.min.toFixed(1)}, max ${f.max.toFixed(1)}`;

const loadBefore = loadLine();
await withProgram(program, "bench-player", async (d, { root }) => {
  await d.waitForCatalog(60000);
  const folder = join(root, "music");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "Short.wav"), wav(10, 44100));
  writeFileSync(join(folder, "Long.wav"), wav(600, 22050));
  for (const [id, file, length] of [["b-short", "Short.wav", "0:10"], ["b-long", "Long.wav", "10:00"]]) {
    await d.sql(
      "INSERT INTO tracks (id, title, stage, catalog_no, durations, added_at, touched_at) VALUES (?, ?, 'catalog', ?, ?, datetime('now'), datetime('now'))",
      [id, file, id === "b-short" ? "1" : "2", length],
    );
    await d.sql("INSERT INTO track_versions (id, track_id, label, file, path, duration, kind, sort_order) VALUES (?, ?, 'Main', ?, ?, ?, 'version', 0)", [
      `${id}-v`, id, file, join(folder, file), length,
    ]);
  }
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog(60000);
  await d.waitFor("return document.querySelectorAll('.track-row .play-btn').length", 2, 30000);

  const own = [];
  const bare = [];
  for (let i = 0; i < runs + 1; i++) {
    const a = await d.async(PRESS, ["b-short"], 60000);
    if (a.error) throw new Error(a.error);
    // Stop, so the next press starts the file again.
    await d.script("document.querySelector('.ply-bar .ply-close').click(); return null");
    const b = await d.async(BARE, [a.src], 60000);
    if (b.error) throw new Error(b.error);
    if (i === 0) {
      console.log(`warm-up (not counted): player ${a.ms.toFixed(1)} ms, bare element ${b.ms.toFixed(1)} ms`);
      continue;
    }
    own.push(a.ms);
    bare.push(b.ms);
    console.log(`run ${i}: player ${a.ms.toFixed(1)} ms, bare element ${b.ms.toFixed(1)} ms`);
  }
  const o = stats(own);
  const b = stats(bare);
  console.log(`play press to a moving position, 10 s WAV: ${line(o)}`);
  console.log(`bare <audio> on the same address (anchor): ${line(b)}`);
  console.log(`player minus anchor: median ${(o.median - b.median).toFixed(1)} ms (goal ≤ 100 ms)`);

  const idle = stats(await d.async(FRAMES, [600], 120000));
  console.log(`frames of the same page, nothing playing (anchor): median ${idle.median.toFixed(1)} ms, 95th percentile ${idle.p95.toFixed(1)} ms, worst ${idle.max.toFixed(1)} ms`);
  await d.script("document.body.style.display = 'none'; return null");
  const clock = stats(await d.async(FRAMES, [600], 120000));
  await d.script("document.body.style.display = ''; return null");
  console.log(`frames of the window drawing nothing, the frame clock alone (anchor): median ${clock.median.toFixed(1)} ms, 95th percentile ${clock.p95.toFixed(1)} ms, worst ${clock.max.toFixed(1)} ms`);
  const long = await d.async(PRESS, ["b-long"], 60000);
  if (long.error) throw new Error(long.error);
  const frames = stats(await d.async(FRAMES, [600], 120000));
  console.log(
    `frames while a 10-minute file plays with the bar shown: median ${frames.median.toFixed(1)} ms, 95th percentile ${frames.p95.toFixed(1)} ms, worst ${frames.max.toFixed(1)} ms (600 frames; goal p95 < 16 ms)`,
  );
});
console.log(`load average (1, 5, 15 min): ${loadBefore} before, ${loadLine()} after`);
