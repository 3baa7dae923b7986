// End to end, the usage question and the reports: on a fresh data folder the question opens
// once the catalogue is on screen (screenshot in the build folder); "Don’t send" sends
// nothing; "Send usage data" sends one report to a loopback service of the test's own 10 s
// after the start; and the answer holds across a relaunch.
//
// e2e.mjs registers these with `usageChecks`.

import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sleep, withProgram } from "./driver.mjs";

const OPEN = "return document.documentElement.dataset.catalog || ''";
const PROMPT = "return Boolean(document.querySelector('.usage-prompt'))";

// A service of the test's own on 127.0.0.1; the test build sends to the address named by
// TUNEWELL_TEST_UPDATE_SERVICE (the maker's one base address for updates and reports).
// Records every report; answers 204 as the service does (an update check included).
async function startService() {
  const seen = [];
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", () => {
      if (req.url === "/usage") seen.push({ method: req.method, url: req.url, type: req.headers["content-type"], body });
      res.statusCode = 204;
      res.end();
    });
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  return { seen, origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}

async function waitForFile(file, test, what, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const text = existsSync(file) ? readFileSync(file, "utf8") : "";
    let value = null;
    try {
      value = text ? JSON.parse(text) : null;
    } catch {
      value = null;
    }
    if (value && test(value)) return value;
    if (Date.now() > end) throw new Error(`waited for ${what}; usage.json holds ${text.slice(0, 500)}`);
    await sleep(100);
  }
}

async function skipSetup(d) {
  await d.waitFor(OPEN, "open", 30000);
  const setup = "return Boolean(document.querySelector('[role=dialog][aria-label=\"Set up tunewell\"]'))";
  if (await d.script(setup)) {
    await d.click(await d.find(".setup-skip"));
    await d.waitFor(setup, false);
  }
}

async function answer(d, index) {
  await d.waitFor(PROMPT, true, 30000);
  await d.click(await d.find(`.usage-prompt-foot button:nth-child(${index})`));
  await d.waitFor(PROMPT, false);
}

export function usageChecks({ check, program, outDir }) {
  check("usage: the question opens once; Don’t send sends nothing, Send usage data sends one report and holds across a relaunch; screenshot", async () => {
    const service = await startService();
    const saved = process.env.TUNEWELL_TEST_UPDATE_SERVICE;
    process.env.TUNEWELL_TEST_UPDATE_SERVICE = service.origin;
    const root = mkdtempSync(join(tmpdir(), "tunewell-usage-on-"));
    try {
      await withProgram(program, "usage-off", async (off, { data: offData }) => {
        await skipSetup(off);
        await off.waitFor(PROMPT, true, 30000);
        const texts = await off.script("return document.querySelector('.usage-prompt').innerText");
        for (const line of ["Help improve tunewell", "Don’t send", "Send usage data", "What’s sent"]) {
          if (!texts.includes(line)) throw new Error(`the question lacks ${line}: ${texts}`);
        }
        await off.async(`const done = arguments[arguments.length - 1];
          document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(null))));`);
        const shot = join(outDir, "usage-prompt.png");
        writeFileSync(shot, await off.screenshot());
        const colours = Number(execFileSync("identify", ["-format", "%k", shot], { encoding: "utf8" }));
        if (!(colours > 1)) throw new Error(`the screenshot is blank (${colours} colour)`);
        await answer(off, 1);
        await waitForFile(join(offData, "usage.json"), (s) => s.consent === false, "the answer off");

        // While this start runs past its first attempt, another one says yes and sends.
        await withProgram(
          program,
          "usage-on",
          async (on, { data }) => {
            await skipSetup(on);
            await answer(on, 2);
            const state = await waitForFile(join(data, "usage.json"), (s) => s.consent === true && s.last_sent !== null, "a report accepted", 40000);
            if (service.seen.length !== 1) throw new Error(`the service saw ${service.seen.length} requests`);
            const [request] = service.seen;
            if (request.method !== "POST" || request.url !== "/usage" || request.type !== "text/plain") {
              throw new Error(`unexpected request ${JSON.stringify(request)}`);
            }
            const report = JSON.parse(request.body);
            if (report.install !== state.install_id || report.v !== 1 || report.os !== "linux") {
              throw new Error(`unexpected report ${request.body}`);
            }
          },
          { root },
        );
      });
      // The first start said no: nothing of it reached the service, whose one request came from
      // the second start, 10 s after the first had started.
      if (service.seen.length !== 1) throw new Error(`the service saw ${service.seen.length} requests`);

      const saved = statSync(join(root, "data", "com.korlem.tunewell", "usage.json")).mtimeMs;
      await withProgram(
        program,
        "usage-on",
        async (again, { data }) => {
          await again.waitFor(OPEN, "open", 30000);
          // This start has been noted: its usage_opened, asked after the question's check of
          // the stored answer, rewrote the file, so that check has been answered too.
          const file = join(data, "usage.json");
          await waitForFile(file, (s) => s.consent === true && statSync(file).mtimeMs > saved, "this start noted");
          await again.async(`const done = arguments[arguments.length - 1];
            requestAnimationFrame(() => requestAnimationFrame(() => done(null)));`);
          const prefs = await again.request("usage_prefs", {});
          if (prefs.ok?.consent !== true) throw new Error(`the answer did not hold: ${JSON.stringify(prefs)}`);
          if (await again.script(PROMPT)) throw new Error("the question opened again");
        },
        { root },
      );
    } finally {
      if (saved === undefined) delete process.env.TUNEWELL_TEST_UPDATE_SERVICE;
      else process.env.TUNEWELL_TEST_UPDATE_SERVICE = saved;
      await service.close();
      rmSync(root, { recursive: true, force: true });
    }
  });
}
