// End to end, the catalogue table's path cells in the real window: with the music folder of a
// drive that is not connected, the versions folder and project file cells name the drive
// ("“Studio” is not connected.") and cannot be clicked; once the track's files are fine
// again, the project file's cell opens its project.
//
// e2e.mjs registers these with `pathsChecks`; alone: node tests/e2e/paths.mjs <build folder>

import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { runChecks, withProgram } from "./driver.mjs";

const OPEN = "return document.documentElement.dataset.catalog || ''";
const CELLS =
  "return [...document.querySelectorAll('.track-row .path-btn')].map((b) => [b.getAttribute('aria-label'), b.disabled, b.title.split('\\n')[0]].join(' | ')).join(' / ')";

async function reload(d) {
  await d.script("document.documentElement.removeAttribute('data-catalog'); location.reload(); return null");
  await d.waitFor(OPEN, "open", 30000);
}

export function pathsChecks({ check, program }) {
  check("paths: the table's path cells name a drive that is not connected, and say where the files are", async () => {
    await withProgram(program, "path-cells", async (d, { root }) => {
      await d.waitForCatalog();
      await d.sql(
        "INSERT INTO places (id, path, volume_uuid, volume_name, volume_root, sort_order) VALUES ('e2e-place', '/media/e2e/Studio/Music', 'AB12CD34', 'Studio', '/media/e2e/Studio', 0)",
      );
      await d.sql(
        "INSERT INTO tracks (id, title, stage, added_at, touched_at, folder_path, project_file, files_state) VALUES ('e2e-night', 'Night Drive', 'catalog', datetime('now'), datetime('now'), '/media/e2e/Studio/Music/Night', '/media/e2e/Studio/Music/Night/Night.als', 'offline')",
      );
      await d.sql(
        "INSERT INTO app_state (key, value, updated_at) VALUES ('kt.listVisByList', '{\"all\":{\"versionsFolder\":true,\"projectFile\":true}}', datetime('now'))",
      );
      await reload(d);
      await d.waitFor(
        CELLS,
        "Open Night.als in Ableton | true | “Studio” is not connected. / Show the versions folder of Night Drive in File Explorer | true | “Studio” is not connected.",
        30000,
      );
      // The files check at start rightly keeps a track on a drive that is not mounted
      // offline, so the files come back on this machine's own disk, in no music folder.
      const night = join(root, "Studio", "Music", "Night");
      mkdirSync(night, { recursive: true });
      writeFileSync(join(night, "Night.als"), "");
      await d.sql("DELETE FROM places");
      await d.sql("UPDATE tracks SET folder_path = ?, project_file = ?, files_state = 'ok' WHERE id = 'e2e-night'", [night, join(night, "Night.als")]);
      await reload(d);
      await d.waitFor(CELLS, (cells) => {
        const [project, versions] = String(cells).split(" / ").map((c) => c.split(" | "));
        return (
          project?.[0] === "Open Night.als in Ableton" && project[1] === "false" && project[2].endsWith("Music › Night › Night.als") &&
          versions?.[0] === "Show the versions folder of Night Drive in File Explorer" && versions[1] === "false" && versions[2].endsWith("Music › Night")
        );
      }, 30000);
    });
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const build = resolve(process.argv[2] ?? "build");
  mkdirSync(join(build, "e2e"), { recursive: true });
  const checks = [];
  pathsChecks({ check: (name, body) => checks.push({ name, body }), program: join(build, "src/app/tunewell-automation") });
  await runChecks(checks);
}
