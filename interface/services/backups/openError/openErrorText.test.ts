import { loadTexts } from "../../../shell/texts";
import type { BackupEntry } from "../commands";
import { dataFolderOf, isNewerCatalogError, openErrorCause, recoveryCopies, restoreErrorText } from "./openErrorText";

beforeAll(() => loadTexts());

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

describe("recoveryCopies", () => {
  const cases: [string, BackupEntry[], string[]][] = [
    ["nothing listed", [], []],
    ["only intact copies, newest first", [entry({ when: 1, path: "a" }), entry({ when: 3, path: "c" }), entry({ when: 2, path: "b", intact: false })], ["c", "a"]],
    [
      "the folder's copy listed first and a local one of the same time: the local one",
      [entry({ when: 5, path: "folder", place: "folder" }), entry({ when: 5, path: "local" })],
      ["local"],
    ],
    [
      "the local one first stays over a later folder copy",
      [entry({ when: 5, path: "local" }), entry({ when: 5, path: "folder", place: "folder" })],
      ["local"],
    ],
    [
      "the local copy damaged: the folder's intact one serves",
      [entry({ when: 5, path: "folder", place: "folder" }), entry({ when: 5, path: "local", intact: false })],
      ["folder"],
    ],
  ];
  it.each(cases)("%s", (_, entries, paths) => {
    expect(recoveryCopies(entries).map((e) => e.path)).toEqual(paths);
  });
});

describe("dataFolderOf", () => {
  it.each([
    ["/home/ann/.local/share/com.korlem.tunewell/korlem-tracks.db", "/home/ann/.local/share/com.korlem.tunewell"],
    ["/korlem-tracks.db", "/korlem-tracks.db"],
    ["korlem-tracks.db", "korlem-tracks.db"],
    ["/a/b/", "/a/b"],
  ])("%s → %s", (path, folder) => {
    expect(dataFolderOf(path)).toBe(folder);
  });
});

describe("openErrorCause and isNewerCatalogError", () => {
  const NEWER = "This catalog was made by a newer version of tunewell.";
  const UNREADABLE = "tunewell couldn’t read the catalog file.";
  const NOT_CATALOG = "The file couldn’t be read as a catalog.";
  const OTHER = "The catalog file couldn’t be opened.";
  it.each([
    ["migration 30 was previously applied but is missing in the resolved migrations", NEWER, true],
    ["migration 4 was previously applied but has been modified (checksum mismatch)", NEWER, true],
    ["error returned from database: (code: 14) unable to open database file", UNREADABLE, false],
    ["Permission denied (os error 13)", UNREADABLE, false],
    ["error returned from database: (code: 26) file is not a database", NOT_CATALOG, false],
    ["database disk image is MALFORMED", NOT_CATALOG, false],
    ["this is not a tunewell catalog", NOT_CATALOG, false],
    ["error returned from database: (code: 5) database is locked", OTHER, false],
    ["", OTHER, false],
  ])("%s", (text, cause, newer) => {
    expect(openErrorCause(text)).toBe(cause);
    expect(isNewerCatalogError(text)).toBe(newer);
  });
});

describe("restoreErrorText over the host's sentences", () => {
  const CANT_CHANGE = "Couldn’t restore — tunewell can’t change the catalog file. Restart your computer, then open tunewell again.";
  const GONE = "Couldn’t restore — that copy isn’t there any more. Try another copy below.";
  const UNUSABLE = "Couldn’t restore — that file isn’t a usable catalog copy. Try another copy below.";
  const raw = (text: string) => `Couldn’t restore that copy. Try another copy below, or restart your computer. (${text})`;
  it.each([
    ["Restoring: Permission denied", CANT_CHANGE],
    ["Operation not permitted", CANT_CHANGE],
    ["The file isn’t there any more.", GONE],
    ["The file isn't there any more.", GONE],
    ["No such file or directory", GONE],
    ["That isn’t a tunewell catalog.", UNUSABLE],
    ["Only part of the file is here — let your cloud folder finish downloading it.", UNUSABLE],
    ["Restoring: file is not a database", UNUSABLE],
    ["Restoring: the file is damaged: *** in database main *** Page 3 is never used", UNUSABLE],
    ["Restoring: database disk image is malformed", UNUSABLE],
    ["Restoring: database is locked", raw("Restoring: database is locked")],
    [
      "Restoring: database is locked. Your catalog as it was is saved at /d/backups/korlem-tracks-9-x.before-restore.db",
      raw("Restoring: database is locked. Your catalog as it was is saved at /d/backups/korlem-tracks-9-x.before-restore.db"),
    ],
    ["There is no catalog yet.", raw("There is no catalog yet.")],
  ])("%s", (error, text) => {
    expect(restoreErrorText(error)).toBe(text);
  });
});
