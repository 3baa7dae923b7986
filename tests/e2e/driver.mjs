// A small WebKitWebDriver client over plain HTTP, every call with a timeout, the start of
// one program run on its own data folder, and the runner of a list of checks. Shared by the
// end-to-end checks (e2e.mjs, status_matrix.mjs, table.mjs) and the table benchmark.

import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, readlinkSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function freePort() {
  return new Promise((ok, bad) => {
    const server = createServer();
    server.once("error", bad);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => ok(port));
    });
  });
}

const KEEP_PAINTING = `
  const on = arguments[0];
  const old = window.__tunewellKeepPainting;
  if (old) old.remove();
  window.__tunewellKeepPainting = null;
  if (!on) return null;
  const mark = document.createElement("span");
  mark.setAttribute("aria-hidden", "true");
  mark.style.cssText = "position:fixed;left:0;top:0;font-size:1px;line-height:1px;color:transparent;pointer-events:none";
  document.documentElement.appendChild(mark);
  window.__tunewellKeepPainting = mark;
  const tick = () => {
    if (!mark.isConnected) return;
    mark.textContent = mark.textContent === "a" ? "b" : "a";
    requestAnimationFrame(tick);
  };
  tick();
  return null;`;

export class Driver {
  constructor(port, program) {
    this.base = `http://127.0.0.1:${port}`;
    this.program = program;
  }
  async call(method, path, body, timeoutMs = 30000) {
    const res = await fetch(this.base + path, {
      method,
      headers: body ? { "Content-Type": "application/json" } : {},
      body: body ? JSON.stringify(body) : undefined,
      signal: AbortSignal.timeout(timeoutMs),
    });
    const json = await res.json().catch(() => ({}));
    if (!res.ok) {
      const v = json.value ?? {};
      throw new Error(`${method} ${path}: ${v.error ?? res.status} ${v.message ?? ""}`);
    }
    return json.value;
  }
  async ready(timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try {
        const status = await this.call("GET", "/status", undefined, 2000);
        if (status?.ready !== false) return;
      } catch {
        // not listening yet
      }
      if (Date.now() > end) throw new Error("WebKitWebDriver did not start");
      await sleep(100);
    }
  }
  async newSession() {
    const caps = { capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: this.program, args: [] } } } };
    const value = await this.call("POST", "/session", caps, 60000);
    this.session = value.sessionId;
    // Long measurements run as one asynchronous script.
    await this.call("POST", this.s("/timeouts"), { script: 600000 });
    return value;
  }
  s(path) {
    return `/session/${this.session}${path}`;
  }
  script(source, args = []) {
    return this.call("POST", this.s("/execute/sync"), { script: source, args });
  }
  async(source, args = [], timeoutMs = 120000) {
    return this.call("POST", this.s("/execute/async"), { script: source, args }, timeoutMs);
  }
  // A request through the host's message handler: {ok: value} or {error: sentence}.
  request(cmd, args = {}) {
    return this.async(
      `const done = arguments[arguments.length - 1];
        window.webkit.messageHandlers.host.postMessage(JSON.stringify({cmd: arguments[0], args: arguments[1]}))
          .then((text) => done({ok: JSON.parse(text)}), (e) => done({error: String(e && e.message || e)}));`,
      [cmd, args],
    );
  }
  async sql(query, values = []) {
    const answer = await this.request("plugin:sql|execute", { db: "sqlite:korlem-tracks.db", query, values });
    if (answer.error) throw new Error(`${query}: ${answer.error}`);
    return answer.ok;
  }
  async select(query, values = []) {
    const answer = await this.request("plugin:sql|select", { db: "sqlite:korlem-tracks.db", query, values });
    if (answer.error) throw new Error(`${query}: ${answer.error}`);
    return answer.ok;
  }
  handles() {
    return this.call("GET", this.s("/window/handles"));
  }
  switchTo(handle) {
    return this.call("POST", this.s("/window"), { handle });
  }
  async find(css) {
    const el = await this.call("POST", this.s("/element"), { using: "css selector", value: css });
    return Object.values(el)[0];
  }
  async rect(id) {
    return this.call("GET", this.s(`/element/${id}/rect`));
  }
  click(id) {
    return this.call("POST", this.s(`/element/${id}/click`), {});
  }
  actions(actions) {
    return this.call("POST", this.s("/actions"), { actions });
  }
  releaseActions() {
    return this.call("DELETE", this.s("/actions"));
  }
  // WebKitGTK 2.50's driver sends a screenshot only after the view's next paint, and with
  // hardware acceleration off (the program's choice on a machine without a GPU, as under
  // Xvfb) an idle page never paints again, so the request would hang. Until the screenshot
  // is in, a mark of transparent text changes every frame: the view repaints, and not one
  // pixel differs. Can go once the driver takes screenshots of idle, non-composited pages.
  async screenshot() {
    await this.script(KEEP_PAINTING, [true]);
    try {
      return Buffer.from(await this.call("GET", this.s("/screenshot")), "base64");
    } finally {
      await this.script(KEEP_PAINTING, [false]).catch(() => {});
    }
  }
  // Waits until the page is at rest and answers `source`'s reading of it (a function body
  // that returns layout values): the fonts are loaded, the reading is the same across two
  // frames, and no finite animation runs on the element `still` or on anything around it
  // (on the whole page without `still`). Coordinates for pointer actions are taken here,
  // never from a view that is still moving into place.
  async steady(source, still = null, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    let last;
    for (;;) {
      last = await this.async(
        `const done = arguments[arguments.length - 1];
          const read = () => { ${source} };
          const still = arguments[0] && document.querySelector(arguments[0]);
          const moves = (a) => !still || (a.effect.target instanceof Node && a.effect.target.contains(still));
          const before = JSON.stringify(read());
          requestAnimationFrame(() => requestAnimationFrame(() => {
            const after = JSON.stringify(read());
            const moving = document.getAnimations().filter((a) =>
              a.playState === 'running' && a.effect && a.effect.getComputedTiming().iterations !== Infinity && moves(a));
            const named = moving.map((a) => {
              const t = a.effect.target;
              const name = a.animationName || a.transitionProperty || 'animation';
              return name + ' on ' + (t instanceof Element ? t.tagName.toLowerCase() + (t.className && typeof t.className === 'string' ? '.' + t.className.trim().split(' ').filter(Boolean).join('.') : '') : 'a pseudo-element');
            });
            done({ at_rest: before === after && !moving.length && document.fonts.status === 'loaded', value: JSON.parse(after ?? 'null'),
              why: before !== after ? 'the reading changed' : moving.length ? 'running: ' + named.join(', ') : document.fonts.status !== 'loaded' ? 'fonts loading' : '' });
          }));`,
        [still],
      ).catch((e) => ({ at_rest: false, value: `error: ${e.message}` }));
      if (last.at_rest) return last.value;
      if (Date.now() > end) throw new Error(`the page did not come to rest; last read ${JSON.stringify(last.value)}${last.why ? ` (${last.why})` : ""}`);
      await sleep(50);
    }
  }
  // The centre of the element `css` once it is at rest (see steady).
  centre(css) {
    return this.steady(
      `const el = document.querySelector(${JSON.stringify(css)});
        if (!el) return null;
        const r = el.getBoundingClientRect();
        return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
      css,
    ).then((c) => {
      if (!c) throw new Error(`no ${css}`);
      return c;
    });
  }
  async waitFor(source, expected, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    let last;
    for (;;) {
      last = await this.script(source).catch((e) => `error: ${e.message}`);
      if (expected instanceof Function ? expected(last) : last === expected) return last;
      if (Date.now() > end) throw new Error(`waited for ${expected}, last saw ${JSON.stringify(last)}`);
      await sleep(100);
    }
  }
  // Waits until the catalogue answers `query` with rows that pass `test`; answers them.
  async waitForRows(query, values, test, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const rows = await this.select(query, values);
      if (test(rows)) return rows;
      if (Date.now() > end) throw new Error(`waited for ${query} to pass, last saw ${JSON.stringify(rows)}`);
      await sleep(100);
    }
  }
  // Runs `steps` (pointer moves, presses, pauses) with the mouse; the caller lets go with
  // releaseActions once the pointer may be released.
  mouse(steps) {
    return this.actions([{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: steps }]);
  }
  // Presses `key` with the keys in `held` (WebDriver key values) held down, then lets go.
  async keys(held, key) {
    const down = held.map((value) => ({ type: "keyDown", value }));
    const up = [...held].reverse().map((value) => ({ type: "keyUp", value }));
    await this.actions([{ type: "key", id: "keyboard", actions: [...down, { type: "keyDown", value: key }, { type: "keyUp", value: key }, ...up] }]);
    await this.releaseActions().catch(() => {});
  }
  // Clicks the element under `css` whose text, or accessible name, is `text`.
  clickText(css, text) {
    const t = JSON.stringify(text);
    return this.clickWhere(css, `return e.textContent.trim() === ${t} || e.getAttribute('aria-label') === ${t}`);
  }
  // Clicks, with a real click, the first element under `css` for which `test` (a function body
  // over `e`) holds, once it stands still.
  async clickWhere(css, test) {
    const find = `return [...document.querySelectorAll(${JSON.stringify(css)})].find((e) => { ${test} })`;
    await this.waitFor(`${find.replace("return ", "return Boolean(")})`, true);
    await this.script(
      `document.querySelectorAll('[data-e2e-target]').forEach((x) => x.removeAttribute('data-e2e-target'));
       const e = (() => { ${find} })(); e.setAttribute('data-e2e-target', ''); e.scrollIntoView({ block: 'nearest' }); return null`,
    );
    await this.steady("const r = document.querySelector('[data-e2e-target]').getBoundingClientRect(); return [r.left, r.top]", "[data-e2e-target]");
    // Something passing over it (a notice, a window opening) would take the click.
    await this.waitFor(
      `const e = document.querySelector('[data-e2e-target]'); const r = e.getBoundingClientRect();
       const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
       return hit && (hit === e || e.contains(hit) || hit.contains(e)) ? 'free' : 'covered by ' + (hit?.outerHTML.slice(0, 120) ?? 'nothing')`,
      "free",
    );
    await this.click(await this.find("[data-e2e-target]"));
  }
  // Waits until the driver sees `n` windows; answers their handles.
  async windowCount(n, timeoutMs = 30000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const handles = await this.handles();
      if (handles.length === n) return handles;
      if (Date.now() > end) throw new Error(`expected ${n} windows, the driver sees ${handles.length}`);
      await sleep(100);
    }
  }
  // Waits until the catalogue is on screen; a first-run setup over it (a fresh data folder)
  // is skipped with its own button, and the usage question after it answered "Don’t send",
  // as a user would. The first-use tours are then switched off (as "Show hints" off does,
  // leaving the import guide as it was): one coming up over the window at any moment would
  // take the next click.
  async waitForCatalog(timeoutMs = 30000) {
    await this.waitFor("return document.documentElement.dataset.catalog || ''", "open", timeoutMs);
    const setup = "return Boolean(document.querySelector('[role=dialog][aria-label=\"Set up tunewell\"]'))";
    if (await this.script(setup)) {
      await this.click(await this.find(".setup-skip"));
      await this.waitFor(setup, false);
    }
    await this.answerUsagePrompt();
    await this.script("localStorage.setItem('kt.hints', 'off'); window.dispatchEvent(new Event('kt:hints')); return null");
    await this.waitFor("return Boolean(document.querySelector('.hint-card, .hint-frame'))", false);
  }
  // Answers the usage question with "Don’t send" once it opens; done at once when the
  // stored answer is already given (an earlier start answered it).
  async answerUsagePrompt(timeoutMs = 30000) {
    const prompt = "return Boolean(document.querySelector('.usage-prompt'))";
    const end = Date.now() + timeoutMs;
    for (;;) {
      if (await this.script(prompt)) {
        await this.click(await this.find(".usage-prompt-foot button:first-child"));
        await this.waitFor(prompt, false);
        return;
      }
      const prefs = await this.request("usage_prefs", {});
      if (prefs.ok && prefs.ok.consent !== null) return;
      if (Date.now() > end) throw new Error(`the usage question never opened (${JSON.stringify(prefs)})`);
      await sleep(100);
    }
  }
}

// Runs `body(driver, {data, log, env, root})` against the program on a fresh data folder (or
// the given one), with its own driver; removes the folder afterwards unless it was given.
// `data` is the program's data folder, `log` its log file.
export async function withProgram(program, name, body, { root: given } = {}) {
  const root = given ?? mkdtempSync(join(tmpdir(), `tunewell-${name}-`));
  const env = {
    ...process.env,
    HOME: join(root, "home"),
    XDG_DATA_HOME: join(root, "data"),
    XDG_CONFIG_HOME: join(root, "config"),
    XDG_CACHE_HOME: join(root, "cache"),
    NO_AT_BRIDGE: "1",
  };
  mkdirSync(env.HOME, { recursive: true });
  const port = await freePort();
  const log = [];
  const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "pipe", "pipe"] });
  driver.stdout.on("data", (d) => log.push(String(d)));
  driver.stderr.on("data", (d) => log.push(String(d)));
  const d = new Driver(port, program);
  try {
    await d.ready();
    await d.newSession();
    const data = join(env.XDG_DATA_HOME, "com.korlem.tunewell");
    return await body(d, { data, log: join(data, "logs", "tunewell.log"), env, root });
  } catch (e) {
    // Whatever was thrown (an Error, a text, an object whose message can't be written), the
    // failure keeps its own words and gains the driver's last lines.
    const driverLines = log.length ? `\n  driver: ${log.join("").trim().slice(-2000)}` : "";
    if (!driverLines) throw e;
    const failure = new Error(`${e instanceof Error ? e.message : String(e)}${driverLines}`);
    if (e instanceof Error && e.stack) failure.stack = `${e.stack}${driverLines}`;
    throw failure;
  } finally {
    if (d.session) await d.call("DELETE", d.s(""), undefined, 5000).catch(() => {});
    driver.kill("SIGTERM");
    // The program may still be writing while it ends; cleaning up never fails a check.
    await waitUntilGone(program, env.XDG_DATA_HOME).catch(() => {});
    if (!given) {
      try {
        rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
      } catch {
        // left for the system's temporary-file cleanup
      }
    }
  }
}

// Waits until no copy of `binary` runs with XDG_DATA_HOME = `dataHome` any more.
export async function waitUntilGone(binary, dataHome, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  const running = () =>
    readdirSync("/proc").filter((pid) => {
      if (!/^\d+$/.test(pid)) return false;
      try {
        const exe = readlinkSync(`/proc/${pid}/exe`);
        const env = readFileSync(`/proc/${pid}/environ`, "latin1");
        return exe === binary && env.includes(`XDG_DATA_HOME=${dataHome}\0`);
      } catch {
        return false;
      }
    });
  while (running().length) {
    if (Date.now() > end) throw new Error(`the program still runs: ${running().join(", ")}`);
    await sleep(100);
  }
}

export function sqlite(file, query) {
  return execFileSync("sqlite3", [file], { input: query, encoding: "utf8" }).trim();
}

// Runs `checks` ({name, body}) one after another, prints a line for each and then
// "N passed, N failed", and ends the process: status 1 when any check failed.
// E2E_ONLY, when set, runs only the checks whose name holds that text.
export async function runChecks(checks) {
  let passed = 0;
  let failed = 0;
  const only = process.env.E2E_ONLY;
  for (const c of only ? checks.filter((c) => c.name.includes(only)) : checks) {
    const start = Date.now();
    try {
      await c.body();
      passed++;
      console.log(`ok   ${c.name} (${Date.now() - start} ms)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${c.name}\n  ${String(e.stack || e).split("\n").join("\n  ")}`);
    }
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}
