import type { BackupEntry } from "./commands";
import { deviceLabel, deviceName, mergeBackupRows } from "./rows";

const entry = (over: Partial<BackupEntry>): BackupEntry => ({
  name: "korlem-tracks-100-studio.3f2a.db",
  path: "/data/backups/korlem-tracks-100-studio.3f2a.db",
  when: 100,
  size: 4096,
  place: "local",
  device: "studio.3f2a",
  intact: true,
  ...over,
});

describe("mergeBackupRows", () => {
  const folderCopy = (over: Partial<BackupEntry> = {}) => entry({ path: "/sync/korlem-tracks-100-studio.3f2a.db", place: "folder", ...over });
  const cases: [string, BackupEntry[], { places: string[]; intact: boolean; source: string }[]][] = [
    [
      "a copy in both places, the folder's listed first: one row restoring from this computer",
      [folderCopy(), entry({})],
      [{ places: ["folder", "local"], intact: true, source: "/data/backups/korlem-tracks-100-studio.3f2a.db" }],
    ],
    [
      "only the folder's copy intact: the row is intact and restores from the folder",
      [entry({ intact: false }), folderCopy()],
      [{ places: ["local", "folder"], intact: true, source: "/sync/korlem-tracks-100-studio.3f2a.db" }],
    ],
    [
      "neither intact: the row is gone",
      [entry({ intact: false }), folderCopy({ intact: false })],
      [{ places: ["local", "folder"], intact: false, source: "/data/backups/korlem-tracks-100-studio.3f2a.db" }],
    ],
    [
      "different names are rows of their own, newest first",
      [entry({ name: "a", path: "a", when: 1 }), entry({ name: "b", path: "b", when: 3 }), entry({ name: "c", path: "c", when: 2, place: "folder" })],
      [
        { places: ["local"], intact: true, source: "b" },
        { places: ["folder"], intact: true, source: "c" },
        { places: ["local"], intact: true, source: "a" },
      ],
    ],
  ];
  it.each(cases)("%s", (_, entries, rows) => {
    expect(mergeBackupRows(entries).map((r) => ({ places: r.places, intact: r.intact, source: r.source.path }))).toEqual(rows);
  });
});

describe("deviceName and deviceLabel", () => {
  it.each([
    ["studio.3f2a", "office.91bc", { name: "studio", another: false }],
    ["studio.77aa", "studio.3f2a", { name: "studio", another: true }],
    ["studio.3f2a", "studio.3f2a", null],
    ["", "office.91bc", null],
    ["studio", "studio.3f2a", null],
    ["studio", "office", { name: "studio", another: false }],
  ])("a copy from %j on %j", (row, here, label) => {
    expect(deviceLabel(row, here)).toEqual(label);
  });

  it("takes the part before the first dot", () => {
    expect([deviceName("studio.3f2a"), deviceName("a.b.c"), deviceName("plain")]).toEqual(["studio", "a", "plain"]);
  });
});
