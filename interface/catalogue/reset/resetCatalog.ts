// Starting the catalogue over. `tracks` deletes the tracks and all that hangs on them and
// keeps the set-up; `all` returns the catalogue and this computer's shared settings to a
// fresh install with one empty list. Each statement commits by itself: the caller takes a
// backup first, since a failure part-way leaves the catalogue partly emptied.

import type { Database } from "../../shell/host";
import { sharedSettingKeys } from "../store";
import { removeStored } from "../../lib/storedValues";
import { resetHints } from "../../shell/hints";

export type ResetScope = "tracks" | "all";

const trackTables = [
  "track_todos",
  "track_fixes",
  "release_tracks",
  "releases",
  "track_title_history",
  "track_versions",
  "track_tags",
  "track_platform_status",
  "track_attributes",
  "tags",
  "tracks",
] as const;

const setUpTables = ["list_platforms", "platforms", "platform_groups", "lists"] as const;
const boardTables = ["todo_template_items", "todo_templates", "wip_stages", "app_state"] as const;

// The statements in the order they run; the first that fails stops the rest.
export function resetStatements(scope: ResetScope): string[] {
  const statements = trackTables.map((t) => `DELETE FROM ${t}`);
  if (scope === "tracks") return statements;
  return [
    ...statements,
    ...setUpTables.map((t) => `DELETE FROM ${t}`),
    "INSERT OR IGNORE INTO lists (id, name, sort_order) VALUES ('stocks', 'Audio stocks', 1)",
    ...boardTables.map((t) => `DELETE FROM ${t}`),
  ];
}

export async function resetCatalog(db: Database, scope: ResetScope): Promise<void> {
  for (const statement of resetStatements(scope)) await db.execute(statement, []);
  if (scope !== "all") return;
  // Each key on its own: a refused one doesn't keep the next from going.
  for (const key of sharedSettingKeys) removeStored(key);
  removeStored("kt.setupSkipped");
  resetHints();
}
