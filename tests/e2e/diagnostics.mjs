// End to end, the diagnostics report on the clipboard, read back with xclip: "Copy
// diagnostics" in the About tab's Support block copies a report with the catalogue's counts
// and the log's last lines, and "Copy details" in the open-error dialog on a damaged
// catalogue copies the problem block inside the same report. Saves screenshots of both in
// the build folder.
//
// e2e.mjs registers these with `diagnosticsChecks`.

import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sleep, withProgram } from "./driver.mjs";

const STATE = "return document.documentElement.dataset.catalog || ''";
const CONTROL = "\uE009";

function clipboard() {
  try {
    return execFileSync("xclip", ["-o", "-selection", "clipboard"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], timeout: 5000 });
  } catch {
    return "";
  }
}

// The page's write lands on the X clipboard once the program holds the selection.
async function clipboardWith(what, test, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const text = clipboard();
    if (test(text)) return text;
    if (Date.now() > end) throw new Error(`waited for ${what}, the clipboard holds ${JSON.stringify(text.slice(0, 200))}`);
    await sleep(100);
  }
}

async function clickText(d, css, text) {
  const found = await d.script(
    `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1]);
     if (!el) return null; el.scrollIntoView({block: 'center'}); el.dataset.e2e = 'target'; return true;`,
    [css, text],
  );
  if (!found) throw new Error(`no ${css} reading ${text}`);
  await d.click(await d.find("[data-e2e='target']"));
  await d.script("document.querySelector(\"[data-e2e='target']\")?.removeAttribute('data-e2e'); return null");
}

function expectLines(text, wanted) {
  for (const line of wanted) {
    if (!(typeof line === "string" ? text.split("\n").includes(line) : line.test(text))) {
      throw new Error(`the clipboard lacks ${line}:\n${text.slice(0, 3000)}`);
    }
  }
}

export function diagnosticsChecks({ check, program, outDir }) {
  check("diagnostics: Copy diagnostics in the About tab puts the report on the clipboard; screenshot", async () => {
    await withProgram(program, "diagnostics", async (d) => {
      await d.waitForCatalog();
      for (const id of ["one", "two", "three"]) {
        await d.sql("INSERT INTO tracks (id, title, added_at) VALUES (?, ?, '2024-03-03 12:00:00')", [id, `Track ${id}`]);
      }
      await d.actions([{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: CONTROL }, { type: "keyDown", value: "," }, { type: "keyUp", value: "," }, { type: "keyUp", value: CONTROL }] }]);
      await d.releaseActions().catch(() => {});
      await d.waitFor("return document.querySelector('.settings-panel') !== null", true);
      await clickText(d, ".settings-rail-item", "About");
      await d.waitFor("return document.querySelector('.support-block h3')?.textContent ?? ''", "Support");
      await clickText(d, ".support-block button", "Copy diagnostics");
      const text = await clipboardWith("the report on the clipboard", (t) => t.startsWith("tunewell "));
      expectLines(text, [
        /^tunewell \d+\.\d+\.\d+ \(x86_64\)\n/,
        /\ngenerated: \d{4}-\d\d-\d\d \d\d:\d\d [+-]\d{4}\n/,
        /\ntracks: 3 · platforms: \d+ · lists: \d+\n/,
        /\nlast backup: (none \(0|\d{4}-\d\d-\d\d \d\d:\d\d \(\d+) kept\)\n/,
        "updates: auto-check on",
        /\ncatalog: \d+ KB \(.*korlem-tracks\.db\)\n/,
        "--- last 200 lines ---",
        /\[app_lib\]\[INFO\] tunewell \S+ starting/,
      ]);
      await d.waitFor("return document.querySelector('.notice')?.textContent ?? ''", "diagnostics copied");
      writeFileSync(join(outDir, "support-block.png"), await d.screenshot());
    });
  });

  check("diagnostics: Copy details in the open-error dialog copies the problem in the report; screenshot", async () => {
    const root = mkdtempSync(join(tmpdir(), "tunewell-e2e-diag-open-error-"));
    try {
      const folder = join(root, "data", "com.korlem.tunewell");
      mkdirSync(folder, { recursive: true });
      writeFileSync(join(folder, "korlem-tracks.db"), Buffer.alloc(8192, 0x5a));
      await withProgram(
        program,
        "diagnostics-open-error",
        async (d) => {
          await d.waitFor(STATE, "failed", 30000);
          await clickText(d, ".open-error-link", "Details");
          await clickText(d, ".open-error-help button", "Copy details");
          await d.waitFor("return document.querySelector('.open-error-help button')?.textContent ?? ''", "Copied ✓");
          const text = await clipboardWith("the details on the clipboard", (t) => t.startsWith("tunewell "));
          expectLines(text, [
            "problem: the catalog file wouldn’t open",
            /\nerror: .+\n/,
            `data folder: ${folder}`,
            /\nbackups available: \d+\n/,
            "recent: nothing noted this launch",
            /\ncatalog: 8 KB \(/,
            "--- last 200 lines ---",
            /\[app_lib\]\[INFO\] tunewell \S+ starting/,
          ]);
          writeFileSync(join(outDir, "open-error-details.png"), await d.screenshot());
        },
        { root },
      );
    } finally {
      rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    }
  });
}
