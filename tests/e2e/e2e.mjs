// End to end: the real program (its test build, which allows automation) under Xvfb,
// driven by WebKitWebDriver over plain HTTP. Each check runs against a fresh data folder.
//
//   node tests/e2e/e2e.mjs <build folder>
//
// Needs DISPLAY (run.sh starts Xvfb), WebKitWebDriver and sqlite3 on the PATH.

import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { runChecks, sleep, waitUntilGone, withProgram as runProgram } from "./driver.mjs";
import { statusMatrixChecks } from "./status_matrix.mjs";
import { tableChecks } from "./table.mjs";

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
    await d.waitFor("return document.documentElement.dataset.catalog || ''", "open");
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
    await waitForLog(log, [/\[app_lib\]\[INFO\] tunewell \d+\.\d+\.\d+ starting\n/]);
    const version = await d.request("plugin:app|version");
    if (!version.ok) throw new Error(`app version: ${version.error}`);
    const page = await d.script("return [window.__TUNEWELL__.platform, window.__TUNEWELL__.windowLabel].join(' ')");
    if (page !== "linux main") throw new Error(`page globals: ${page}`);
  });
});

check("embedded files: served with their types, unknown paths not found, other origins refused", async () => {
  await withProgram("files", async (d) => {
    await d.waitFor("return document.documentElement.dataset.catalog || ''", "open");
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
    await d.waitFor("return document.documentElement.dataset.catalog || ''", "open");
    // The view is in place; let its fonts load and two frames reach the screen.
    await d.call("POST", d.s("/execute/async"), {
      script: `const done = arguments[arguments.length - 1];
        document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`,
      args: [],
    });
    const png = Buffer.from(await d.call("GET", d.s("/screenshot")), "base64");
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
  await d.waitFor("return document.documentElement.dataset.catalog || ''", "open");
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
    await d.waitFor("return document.documentElement.dataset.catalog || ''", "open");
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

statusMatrixChecks({ check, program, sql, outDir });
tableChecks({ check, program, outDir });

await runChecks(checks);
