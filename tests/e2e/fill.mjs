// End to end, the fill window: a track open in the main window shows in the fill window;
// with another program's entry focused, a click on the track's title there pastes the title
// into that entry. The other program is the fill tests' GTK target (built with the tests).
//
// e2e.mjs registers these with `fillChecks`; alone: node tests/e2e/fill.mjs <build folder>

import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";

const TRACK = "e2e-fill";
const TITLE = "Harbour Lights";

async function makeCatalogue(d) {
  await d.sql(
    "INSERT INTO tracks (id, title, stage, added_at, touched_at) VALUES (?, ?, 'catalog', datetime('now'), datetime('now'))",
    [TRACK, TITLE],
  );
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitForCatalog();
  await d.waitFor("return document.querySelectorAll('.track-row').length", 1, 30000);
}

// Starts the target and answers it with its X window id once its window is shown.
function startTarget(binary, report) {
  const child = spawn(binary, [report], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, fail) => {
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const m = /ready (\d+)/.exec(out);
      if (m) done({ child, window: m[1] });
    });
    child.on("exit", (code) => fail(new Error(`the target ended (${code}) before its window showed`)));
  });
}

async function until(read, expected, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let seen;
  while (Date.now() < end) {
    seen = await read();
    if (seen === expected) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`${what}: expected ${JSON.stringify(expected)}, saw ${JSON.stringify(seen)}`);
}

export function fillChecks({ check, program, outDir, build }) {
  check("fill window: a title clicked in it lands in the other program's focused entry", async () => {
    const binary = join(build, "src/fill/tunewell-fill-target");
    if (!existsSync(binary)) throw new Error(`${binary} is missing (build with the tests on)`);
    const report = join(outDir, "fill-entry.txt");
    writeFileSync(report, "");
    await withProgram(program, "fill", async (d) => {
      await d.waitForCatalog();
      await makeCatalogue(d);
      const [main] = await d.handles();
      await d.click(await d.find(`.track-row[data-track-id="${TRACK}"]`));
      await d.waitFor("return document.querySelector('aside.card .card-title')?.getAttribute('aria-label')", `Rename: ${TITLE}`);
      await d.clickWhere(".side-btn", "return e.getAttribute('aria-label') === 'Open the fill window'");
      const side = (await d.windowCount(2)).find((h) => h !== main);
      await d.switchTo(side);
      await d.waitFor("return document.querySelector('.side-title')?.textContent ?? ''", TITLE, 30000);
      await d.waitFor("return Boolean(document.querySelector('aside.card.fill-on .card-title.fill-can'))", true, 30000);

      const target = await startTarget(binary, report);
      try {
        // The user clicks into the other program's field: it holds the keyboard focus.
        execFileSync("xdotool", ["windowfocus", "--sync", target.window]);
        await until(async () => (await d.request("fill_target")).ok, "Tunewell-fill-target", "the remembered program");

        await d.clickWhere("aside.card .card-title", "return true");
        await until(async () => readFileSync(report, "utf8"), TITLE, "the target's entry");
        await d.waitFor("return document.querySelector('.side-count')?.textContent ?? ''", "→ Tunewell-fill-target");

        const png = await d.screenshot();
        const shot = join(outDir, "fill-window.png");
        writeFileSync(shot, png);
        const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
        if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);
      } finally {
        target.child.kill();
      }
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  const outDir = join(build, "e2e");
  mkdirSync(outDir, { recursive: true });
  const checks = [];
  fillChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation"), outDir, build });
  await runChecks(checks);
}
