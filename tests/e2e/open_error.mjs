// End to end, a catalogue that doesn't open: with a good copy in the backups folder and the
// catalogue file overwritten with garbage, the program shows its open-error dialog offering
// that copy; pressing it restores the copy and starts the program again. The new copy of
// the program runs without the driver, so the check ends it and drives the program once
// more on the same data folder, where the table shows the copy's track. Saves a screenshot
// of the dialog in the build folder.
//
// e2e.mjs registers these with `openErrorChecks`.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { sleep, withProgram } from "./driver.mjs";

const STATE = "return document.documentElement.dataset.catalog || ''";
const TITLE = "Kept in the copy";

// The copies of `binary` that run on the data home `dataHome`.
function running(binary, dataHome) {
  return readdirSync("/proc").filter((pid) => {
    if (!/^\d+$/.test(pid)) return false;
    try {
      return readlinkSync(`/proc/${pid}/exe`) === binary && readFileSync(`/proc/${pid}/environ`, "latin1").includes(`XDG_DATA_HOME=${dataHome}\0`);
    } catch {
      return false;
    }
  });
}

async function until(what, test, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited for ${typeof what === "function" ? what() : what}`);
    await sleep(100);
  }
}

function trackTitles(file) {
  try {
    return execFileSync("sqlite3", ["-readonly", file, "SELECT group_concat(title) FROM tracks"], { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim();
  } catch {
    return null;
  }
}

export function openErrorChecks({ check, program, outDir }) {
  check("open error: a garbage catalogue offers the last copy, which restores and relaunches; screenshot", async () => {
    const root = mkdtempSync(join(tmpdir(), "tunewell-e2e-open-error-"));
    const dataHome = join(root, "data");
    const catalog = join(dataHome, "com.korlem.tunewell", "korlem-tracks.db");
    try {
      // A catalogue with one track, and a copy of it.
      let copyWhen = 0;
      await withProgram(
        program,
        "open-error",
        async (d) => {
          await d.waitForCatalog();
          await d.sql("INSERT INTO tracks (id, title, added_at) VALUES ('kept', ?, '2024-03-03 12:00:00')", [TITLE]);
          const made = await d.request("backup_now", {});
          if (made.error) throw new Error(`backup_now: ${made.error}`);
          copyWhen = made.ok.entry.when;
        },
        { root },
      );

      // Copies are named by the second: the next start's launch copy (of the garbage) must
      // not take the good copy's name.
      await until("a later second than the copy's", () => Date.now() / 1000 >= copyWhen + 1.2);

      // The catalogue becomes garbage.
      for (const suffix of ["-wal", "-shm"]) rmSync(catalog + suffix, { force: true });
      writeFileSync(catalog, Buffer.alloc(8192, 0x5a));

      await withProgram(
        program,
        "open-error",
        async (d) => {
          await d.waitFor(STATE, "failed", 30000);
          await d.waitFor("return document.querySelector('.open-error h2')?.textContent ?? ''", "Your catalog didn’t open");
          const label = await d.waitFor(
            "return document.querySelector('.open-error-primary .btn-accent')?.textContent ?? ''",
            (text) => text.startsWith("Restore last backup · "),
          );
          if (!label.includes(String(new Date(copyWhen * 1000).getFullYear()))) throw new Error(`the button reads ${label}`);
          writeFileSync(join(outDir, "open-error.png"), await d.screenshot());

          const before = running(program, dataHome);
          // The press ends this copy of the program: click from inside the page, so the
          // driver's answer doesn't wait on a window that goes away.
          await d.script("setTimeout(() => document.querySelector('.open-error-primary .btn-accent').click(), 0); return null");
          await until("the copy's catalogue in place", () => trackTitles(catalog) === TITLE);
          // A new copy of the program starts and the pressed one ends.
          let seen = [];
          const relaunched = await until(
            () => `the relaunched program (before the press: ${before.join(", ") || "none"}; last seen: ${seen.join(", ") || "none"})`,
            () => {
              // The pressed copy has ended and a new one runs. (A copy the driver may have
              // started for a session it then retried can linger; it ends with the check.)
              seen = running(program, dataHome);
              const fresh = seen.filter((pid) => !before.includes(pid));
              return fresh.length && before.some((pid) => !seen.includes(pid)) ? fresh : null;
            },
            60000,
          );
          if (!relaunched.length) throw new Error("no relaunched program");
          for (const pid of running(program, dataHome)) process.kill(Number(pid), "SIGTERM");
          await until("the relaunched program to end", () => running(program, dataHome).length === 0);
        },
        { root },
      );

      // Driven again on the same data folder, the table shows the copy's track.
      await withProgram(
        program,
        "open-error",
        async (d) => {
          await d.waitForCatalog();
          await d.waitFor(`return document.querySelector('.view')?.innerText.includes(${JSON.stringify(TITLE)}) ?? false`, true);
        },
        { root },
      );
    } finally {
      for (const pid of running(program, dataHome)) process.kill(Number(pid), "SIGTERM");
      try {
        rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
      } catch {
        // left for the system's temporary-file cleanup
      }
    }
  });
}
