// End to end: the real program (its test build, which allows automation) under Xvfb,
// driven by WebKitWebDriver over plain HTTP. Each check runs against a fresh data folder.
//
//   node tests/e2e/e2e.mjs <build folder>
//
// Needs DISPLAY (run.sh starts Xvfb), WebKitWebDriver and sqlite3 on the PATH.

import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { runChecks, sleep, waitUntilGone, withProgram as runProgram } from "./driver.mjs";
import { monoWav } from "./wav.mjs";
import { statusMatrixChecks } from "./status_matrix.mjs";
import { searchChecks } from "./search.mjs";
import { actionChecks } from "./actions.mjs";
import { tableChecks } from "./table.mjs";
import { settingsChecks } from "./settings.mjs";
import { setupChecks } from "./setup.mjs";
import { openErrorChecks } from "./open_error.mjs";
import { pathsChecks } from "./paths.mjs";
import { diagnosticsChecks } from "./diagnostics.mjs";
import { languageChecks } from "./language.mjs";
import { duplicatesChecks } from "./duplicates.mjs";
import { focusChecks } from "./focus.mjs";
import { releaseChecks } from "./releases.mjs";
import { exportChecks } from "./export.mjs";
import { addTrackChecks } from "./add_track.mjs";
import { cardChecks } from "./card.mjs";
import { updateChecks } from "./updates.mjs";
import { boardChecks } from "./board.mjs";
import { usageChecks } from "./usage.mjs";
import { playerChecks, playerLoopChecks } from "./player.mjs";
import { fillChecks } from "./fill.mjs";
import { foundChecks } from "./found.mjs";
import { filesCardChecks } from "./files_card.mjs";
import { firstImportChecks } from "./firstimport.mjs";
import { movedChecks } from "./moved.mjs";
import { importPreviewChecks } from "./importpreview.mjs";
import { musicFoldersChecks } from "./musicfolders.mjs";

const build = resolve(process.argv[2] ?? "build");
const program = join(build, "src/app/tunewell-automation");
const outDir = join(build, "e2e");
mkdirSync(outDir, { recursive: true });

// One program run on its own data folder, with its own driver (see driver.mjs).
const withProgram = (name, body) => runProgram(program, `e2e-${name}`, body);

// Reads the catalogue file while the program may hold it open.
function sql(file, query) {
  return execFileSync("sqlite3", ["-readonly", file, query], { encoding: "utf8" }).trim();
}

async function waitForLog(file, lines, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const text = existsSync(file) ? readFileSync(file, "utf8") : "";
    const missing = lines.filter((l) => !(l instanceof RegExp ? l.test(text) : text.includes(l)));
    if (missing.length === 0) return text;
    if (Date.now() > end) throw new Error(`log lacks ${missing.map(String).join(", ")}\n${text.slice(-1500)}`);
    await sleep(100);
  }
}

// ---- checks ----

const checks = [];
const check = (name, body) => checks.push({ name, body });

check("fresh data folder: the program starts and opens a new catalogue", async () => {
  await withProgram("fresh", async (d, { data, log }) => {
    await d.waitForCatalog();
    const db = join(data, "korlem-tracks.db");
    if (!existsSync(db)) throw new Error(`no catalogue file at ${db}`);
    const mode = sql(db, "PRAGMA journal_mode");
    if (mode !== "wal") throw new Error(`journal mode ${mode}, expected wal`);
    // The runner's bookkeeping table: the one holding a checksum per applied step.
    const table = sql(db, "SELECT name FROM sqlite_master WHERE type='table' AND sql LIKE '%checksum%'");
    if (!table) throw new Error("no bookkeeping table of applied schema steps");
    const steps = sql(db, `SELECT group_concat(version) FROM (SELECT version FROM "${table}" WHERE success ORDER BY version)`);
    const expected = Array.from({ length: 29 }, (_, i) => i + 1).join(",");
    if (steps !== expected) throw new Error(`applied steps ${steps}, expected ${expected}`);
    const text = await waitForLog(log, [/\[app_lib\]\[INFO\] tunewell \d+\.\d+\.\d+ starting\n/]);
    // The setup comes first and takes the launch backup before the catalogue is opened.
    const order = text
      .split("\n")
      .map((l) => (/ starting$/.test(l) ? "starting" : /launch backup/.test(l) ? "backup" : /applied migration 1 /.test(l) ? "open" : null))
      .filter(Boolean);
    if (order.join(" ") !== "starting backup open") throw new Error(`start-up log order: ${order.join(" ")}\n${text.slice(0, 600)}`);
    const version = await d.request("plugin:app|version");
    if (!version.ok) throw new Error(`app version: ${version.error}`);
    const page = await d.script("return [window.__TUNEWELL__.platform, window.__TUNEWELL__.windowLabel].join(' ')");
    if (page !== "linux main") throw new Error(`page globals: ${page}`);
  });
});

check("embedded files: served with their types, unknown paths not found, other origins refused", async () => {
  await withProgram("files", async (d) => {
    await d.waitForCatalog();
    const probe = (path) =>
      d.call("POST", d.s("/execute/async"), {
        script: `const done = arguments[arguments.length - 1];
          fetch(arguments[0]).then((r) => done({status: r.status, type: r.headers.get("content-type"),
            policy: r.headers.get("content-security-policy")}), (e) => done({error: String(e)}));`,
        args: [path],
      });
    const page = await probe("/index.html");
    if (page.status !== 200 || page.type !== "text/html") throw new Error(`index.html: ${JSON.stringify(page)}`);
    if (!String(page.policy).includes("script-src 'self'")) throw new Error(`no content policy: ${JSON.stringify(page)}`);
    // Audio may come from the program's own local server and nowhere else.
    if (!/media-src 'self' http:\/\/127\.0\.0\.1:\d+;/.test(page.policy)) {
      throw new Error(`media-src does not name the local audio server: ${page.policy}`);
    }
    const script = await d.script("return document.querySelector('script[src]').getAttribute('src')");
    const js = await probe(script);
    if (js.status !== 200 || js.type !== "text/javascript") throw new Error(`${script}: ${JSON.stringify(js)}`);
    // The fonts: every weight file under its own name, and the faces that use them load.
    for (const font of ["/montserrat.woff2", ...[400, 500, 600, 700, 800].map((w) => `/montserrat-${w}.woff2`)]) {
      const got = await probe(font);
      if (got.status !== 200 || got.type !== "application/font-woff") throw new Error(`${font}: ${JSON.stringify(got)}`);
    }
    const faces = await d.call("POST", d.s("/execute/async"), {
      script: `const done = arguments[arguments.length - 1];
        Promise.all(["400 15px Montserrat", "500 15px Montserrat", "700 15px Montserrat"].map((f) => document.fonts.load(f)))
          .then((loaded) => done(loaded.map((list) => list.map((face) => face.weight + " " + face.status).join())),
                (e) => done({error: String(e)}));`,
      args: [],
    });
    // 400 and 500 come from their own files (declared after the variable face), 700 from the variable one.
    if (JSON.stringify(faces) !== JSON.stringify(["400 loaded", "500 loaded", "400 800 loaded"])) {
      throw new Error(`Montserrat faces: ${JSON.stringify(faces)}`);
    }
    const missing = await probe("/no-such-file.js");
    if (!missing.error) throw new Error(`unknown path answered: ${JSON.stringify(missing)}`);
    await d.script("location.href = 'https://example.com/'; return null");
    // The host decides a navigation in the same ordered channel, and on the same thread,
    // that answers the page's requests: once a request made after it is answered, the
    // navigation has been decided.
    const after = await d.request("plugin:app|name");
    if (after.ok !== "Tunewell") throw new Error(`after the navigation: ${JSON.stringify(after)}`);
    const where = await d.script("return location.href");
    if (!where.startsWith("tunewell://localhost/")) throw new Error(`navigated away to ${where}`);
  });
});

check("screenshot of the main window", async () => {
  await withProgram("shot", async (d) => {
    await d.waitForCatalog();
    // The view is in place; let its fonts load and two frames reach the screen.
    await d.call("POST", d.s("/execute/async"), {
      script: `const done = arguments[arguments.length - 1];
        document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`,
      args: [],
    });
    const png = await d.screenshot();
    if (png.subarray(1, 4).toString() !== "PNG" || png.length < 1000) throw new Error("not a PNG screenshot");
    const shot = join(outDir, "main-window.png");
    writeFileSync(shot, png);
    // A view that drew nothing is one flat colour.
    const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
    if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);
  });
});

const sideOptions = {
  label: "side",
  url: "index.html?window=side&mode=focus",
  width: 360,
  height: 640,
  minWidth: 280,
  minHeight: 280,
  alwaysOnTop: true,
  backgroundColor: "#0a0a09",
};

// Opens the side window from the main window's page; answers the two window handles.
async function openSide(d) {
  await d.waitForCatalog();
  const [main] = await d.handles();
  const created = await d.request("plugin:webview|create_webview_window", sideOptions);
  if (created.error) throw new Error(`side window: ${created.error}`);
  let handles = [];
  for (let i = 0; i < 100 && handles.length < 2; i++) {
    handles = await d.handles();
    if (handles.length < 2) await sleep(100);
  }
  if (handles.length !== 2) throw new Error(`expected 2 windows, driver sees ${handles.length}`);
  return { main, side: handles.find((h) => h !== main) };
}

// Records every message the host pushes into the current page. (The side window's own
// hello, without a payload, may arrive too; the checks look for theirs.)
const recordPushes = `const seen = window.__seen = [];
  const original = window.__TUNEWELL_HOST__.dispatch;
  window.__TUNEWELL_HOST__.dispatch = (m) => { seen.push(m); original(m); };
  return null;`;

check("side window: refused what it is not permitted; events between the windows; closing it alone", async () => {
  await withProgram("side", async (d, { log }) => {
    const { main, side } = await openSide(d);
    await d.script(recordPushes);
    await d.switchTo(side);
    await d.waitForCatalog();
    const label = await d.script("return window.__TUNEWELL__.windowLabel");
    if (label !== "side") throw new Error(`side page thinks it is ${label}`);

    const refused = await d.request("plugin:window|set_title", { title: "x" });
    if (refused.error !== "Command plugin:window|set_title not allowed by ACL") {
      throw new Error(`set_title from side: ${JSON.stringify(refused)}`);
    }
    const allowed = await d.request("plugin:window|is_maximized");
    if (allowed.error) throw new Error(`is_maximized from side: ${allowed.error}`);
    const unknown = await d.request("plugin:nothing|here");
    if (unknown.error !== "plugin nothing not found") throw new Error(`unknown facility: ${JSON.stringify(unknown)}`);
    const badName = await d.request("plugin:event|emit", { event: "side hello" });
    if (!badName.error) throw new Error("an event name with a blank was taken");
    const sent = await d.request("plugin:event|emit_to", { target: "main", event: "side:hello", payload: { n: 1 } });
    if (sent.error) throw new Error(`emit_to main: ${sent.error}`);

    await d.switchTo(main);
    await d.waitFor(
      "return JSON.stringify(window.__seen.filter((m) => m.kind === 'event' && m.event === 'side:hello' && m.payload))",
      JSON.stringify([{ kind: "event", event: "side:hello", payload: { n: 1 } }]),
    );
    const closed = await d.request("plugin:window|close", { label: "side" });
    if (closed.error) throw new Error(`close side: ${closed.error}`);
    await d.waitFor(
      "return JSON.stringify(window.__seen.filter((m) => m.event === 'window-destroyed').map((m) => m.payload))",
      JSON.stringify([{ label: "side" }]),
    );
    const text = await waitForLog(log, ["window side: close requested", "window side: closed"]);
    if (text.includes("exit requested")) throw new Error("closing the side window ended the program");
    const handles = await d.handles();
    if (handles.length !== 1) throw new Error(`after closing the side window the driver sees ${handles.length}`);
    const stillThere = await d.request("plugin:app|name");
    if (stillThere.ok !== "Tunewell") throw new Error(`main window after side closed: ${JSON.stringify(stillThere)}`);
  });
});

check("closing the main window closes the side window and ends the program", async () => {
  await withProgram("close", async (d, { log, env }) => {
    await openSide(d);
    // The answer may never reach the driver: the page that asked goes with its window.
    const closed = await d.request("plugin:window|close").catch(() => ({ ok: null }));
    if (closed.error) throw new Error(`close main: ${closed.error}`);
    const text = await waitForLog(log, [
      "window main: close requested",
      "window main: closed",
      "window side: closed",
      "exit requested (code None)",
      "[app_lib][INFO] exit\n",
    ]);
    const order = ["window main: closed", "window side: closed", "exit requested (code None)"];
    const at = order.map((l) => text.indexOf(l));
    if (!(at[0] < at[1] && at[1] < at[2])) throw new Error(`log out of order:\n${text.slice(-800)}`);
    await waitUntilGone(program, env.XDG_DATA_HOME);
  });
});

// The program's own process: the one running `program` on this run's data folder.
function programPid(dataHome) {
  const pids = readdirSync("/proc").filter((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      return (
        readlinkSync(`/proc/${pid}/exe`) === program &&
        readFileSync(`/proc/${pid}/environ`, "latin1").includes(`XDG_DATA_HOME=${dataHome}\0`)
      );
    } catch {
      return false;
    }
  });
  if (pids.length !== 1) throw new Error(`expected one program process, found ${pids.length}`);
  return pids[0];
}

// A 16-bit mono WAV of one second at 8 kHz, a square wave at half scale.
const halfScaleWav = () => monoWav(1, 8000, (f) => (f % 2 ? -16384 : 16384));

check("waveform overview: the audio decoder is loaded on the first overview, not at start", async () => {
  await withProgram("waveform", async (d, { env, root }) => {
    await d.waitForCatalog();
    const pid = programPid(env.XDG_DATA_HOME);
    const decoderLoaded = () => readFileSync(`/proc/${pid}/maps`, "utf8").includes("libavformat");
    if (decoderLoaded()) throw new Error("the audio decoder's libraries were loaded at start");
    const wav = join(root, "half.wav");
    writeFileSync(wav, halfScaleWav());
    const peaks = await d.request("waveform_peaks", { path: wav });
    if (peaks.error) throw new Error(`waveform_peaks: ${peaks.error}`);
    // Every bucket: peak and RMS both half scale, 128 of 255.
    if (peaks.ok.length !== 2000 || peaks.ok.some((v) => v !== 128)) {
      throw new Error(`unexpected overview: ${JSON.stringify(peaks.ok.slice(0, 8))}…`);
    }
    if (!decoderLoaded()) throw new Error("the overview was made without the audio decoder's libraries");
  });
});

statusMatrixChecks({ check, program, sql, outDir });
tableChecks({ check, program, outDir });
searchChecks({ check, program, outDir });
actionChecks({ check, program, outDir });
settingsChecks({ check, program, outDir });
setupChecks({ check, program, outDir });
openErrorChecks({ check, program, outDir });
pathsChecks({ check, program });
diagnosticsChecks({ check, program, outDir });
languageChecks({ check, program, outDir });
duplicatesChecks({ check, program, outDir });
focusChecks({ check, program, outDir });
releaseChecks({ check, program, outDir });
exportChecks({ check, program, outDir });
addTrackChecks({ check, program, outDir });
cardChecks({ check, program, outDir });
updateChecks({ check, program, outDir });
boardChecks({ check, program, outDir });
usageChecks({ check, program, outDir });
playerChecks({ check, program, outDir });
playerLoopChecks({ check, program });
fillChecks({ check, program, outDir, build });
foundChecks({ check, program, outDir });
filesCardChecks({ check, program, outDir });
firstImportChecks({ check, program, outDir });
movedChecks({ check, program, outDir });
importPreviewChecks({ check, program, outDir });
musicFoldersChecks({ check, program, outDir });

await runChecks(checks);
