import { afterEach, describe, expect, it } from "vitest";
import {
  fileKind,
  folderTitle,
  hasBackupSegment,
  isBackupName,
  isCopyName,
  isInStems,
  isLibraryPath,
  isNumberRange,
  isRecordingFolder,
  isStemsArchive,
  isStemsFolderName,
  isStemsFolderWord,
  projectAppName,
  stemsFolderTitle,
  withoutCopySuffix,
} from "./kinds";
import { currentPlatformWords, inPlatformFolder, isPlatformWord, platformWords, setPlatformWords } from "./platforms";

describe("kinds of files", () => {
  it.each<[string, string, string]>([
    ["D:\\Music\\Night Drive.als", "project", "Ableton Live"],
    ["/m/Night Drive.LOGICX", "project", "Logic Pro"],
    ["/m/Night Drive.dawproject", "project", "DAW project"],
    ["/m/Night Drive.WAV", "sound", "Project"],
    ["/m/Night Drive.aif", "sound", "Project"],
    ["/m/Night Drive.opus", "folder", "Project"],
    ["/m/Night Drive Stems.7z", "archive", "Project"],
    ["/m/Night Drive", "folder", "Project"],
    ["/m/a.b/Night Drive", "folder", "Project"],
    ["/m/Night Drive.constructor", "folder", "Project"],
  ])("%j is a %s of %j", (path, kind, app) => {
    expect(fileKind(path)).toBe(kind);
    expect(projectAppName(path)).toBe(app);
  });

  it.each<[string, boolean]>([
    ["D:\\Music\\Night Drive Stems.zip", true],
    ["/m/Night Drive - Multi Tracks.rar", true],
    ["/m/Night Drive_trackout.7z", true],
    ["/m/Night Drive Stems.wav", false],
    ["/m/Night Drive Stemware.zip", false],
    ["/m/Stems/Night Drive.zip", false],
  ])("%j is a stems archive: %s", (path, archive) => {
    expect(isStemsArchive(path)).toBe(archive);
  });
});

describe("folder and file classes", () => {
  it.each<[string, boolean]>([
    ["/m/Samples/Kits/kick.wav", true],
    ["/m/Night Drive/Backup 2024/a.wav", true],
    ["/m/Night Drive/Ableton Project Info/a.wav", true],
    ["/m/Night Drive/Backupper/a.wav", false],
    ["/m/Night Drive/a.wav", false],
    // The root's own folders are not looked at.
    ["/Samples/m/a.wav", false],
  ])("isLibraryPath(%j) under /m is %s", (path, library) => {
    expect(isLibraryPath(path, path.startsWith("/Samples") ? "/Samples/m" : "/m")).toBe(library);
  });

  it("tells recording folders, backups and copies", () => {
    expect([isRecordingFolder("Freeze Files"), isRecordingFolder("Audio_Files"), isRecordingFolder("Stems")]).toEqual([true, true, false]);
    expect(["Night Drive [2024-03-05 143000]", "Night Drive (BU)", "Night Drive backup", "Night Drive.als.bak.2", "Night Drive autosaved"].map(isBackupName)).toEqual([
      true,
      true,
      true,
      true,
      true,
    ]);
    expect(isBackupName("Night Drive Backups")).toBe(false);
    expect([hasBackupSegment("/m/Backups/Night Drive.als"), hasBackupSegment("/m/Backupper/x.als")]).toEqual([true, false]);
  });

  it.each<[string, boolean, string]>([
    ["Night Drive copy", true, "Night Drive"],
    ["Night Drive copy 2 ", true, "Night Drive"],
    ["Night Drive Копия", true, "Night Drive"],
    ["Night Drive - Copy (2)", true, "Night Drive"],
    ["Night Drive - Copy", true, "Night Drive"],
    ["Night Drive copy copy", true, "Night Drive"],
    ["Copy Copy Night Drive", true, "Copy Copy Night Drive"],
    ["Night Drive Copycat", false, "Night Drive Copycat"],
    ["Copy", false, "Copy"],
  ])("%j is a copy: %s", (stem, copy, without) => {
    expect(isCopyName(stem)).toBe(copy);
    expect(withoutCopySuffix(stem)).toBe(without);
  });

  it.each<[string, boolean]>([
    ["10-19", true],
    [" 100 - 199 Night", true],
    ["10-010", false],
    ["10", false],
    ["Night 10-19", false],
  ])("isNumberRange(%j) is %s", (name, range) => {
    expect(isNumberRange(name)).toBe(range);
  });
});

describe("stems folders", () => {
  const names = new Set(["night drive", "stem cells"]);
  const isName = (n: string) => names.has(n);

  it.each<[string, string | null]>([
    ["03. Stems", "stems"],
    ["03_Stems", "stems"],
    ["12) Night Drive Multitracks", "night drive multitracks"],
    ["Stemware", null],
    ["2024", null],
  ])("stemsFolderTitle(%j) is %j", (folder, title) => {
    expect(stemsFolderTitle(folder)).toBe(title);
  });

  it.each<[string, boolean]>([
    ["03. Stems", true],
    ["Track Outs", true],
    ["splits", true],
    ["Night Drive Stems", true],
    ["Stems - Night Drive", true],
    ["Night Drive Track Outs", true],
    ["Sunrise Stems", false],
    ["Stemware", false],
  ])("isStemsFolderName(%j) is %s", (folder, stems) => {
    expect(isStemsFolderName(folder, isName)).toBe(stems);
  });

  it("reads the stems word in folder names", () => {
    expect([isStemsFolderWord("Night Drive STEMS"), isStemsFolderWord("Multi-Tracks"), isStemsFolderWord("Stemware")]).toEqual([true, true, false]);
  });

  it.each<[string, boolean]>([
    ["/m/Night Drive/03. Stems/kick.wav", true],
    ["/m/Night Drive/Night Drive Stems/kick.wav", true],
    // The title of a folder above names the track.
    ["/m/Sunrise/Sunrise Stems/kick.wav", true],
    ["/m/Other/Sunrise Stems/kick.wav", false],
    ["/m/Night Drive/Night Drive Stem Bass.wav", true],
    ["/m/Stem Cells/Stem Cells.wav", false],
    ["/m/Stem Cells/Stem Cells stem.wav", true],
    ["/m/Night Drive/Night Drive.wav", false],
    ["/m/Night Drive/Stems/_", true],
  ])("isInStems(%j) is %s", (path, inStems) => {
    expect(isInStems(path, "/m", names)).toBe(inStems);
  });

  it("answers the same when the names outnumber the stem's runs of words", () => {
    const many = new Set(Array.from({ length: 100 }, (_, i) => `track ${i}`).concat(["stem cells"]));
    expect(isInStems("/m/x/Stem Cells.wav", "/m", many)).toBe(false);
    expect(isInStems("/m/x/Stem Cells stem.wav", "/m", many)).toBe(true);
  });

  it("cleans folder titles", () => {
    expect(folderTitle("Night Drive_Project")).toBe("night drive");
    expect(folderTitle("Project")).toBe("project");
    expect(folderTitle("01. Night Drive (Instrumental)")).toBe("night drive");
  });
});

describe("platform words", () => {
  afterEach(() => setPlatformWords([]));

  it("holds the built-in platforms before the catalogue has any", () => {
    for (const folder of ["AudioJungle", "P5", "Envato Elements", "Pond 5", "premium_beat", "PB", "Epidemic"]) {
      expect(isPlatformWord(folder)).toBe(true);
    }
    expect(isPlatformWord("Stems")).toBe(false);
  });

  it("falls back to the built-in platforms for an empty catalogue", () => {
    setPlatformWords([{ name: "Bandcamp", code: "BC" }]);
    expect([isPlatformWord("Bandcamp"), isPlatformWord("bc"), isPlatformWord("AudioJungle")]).toEqual([true, true, false]);
    setPlatformWords([]);
    expect([isPlatformWord("Bandcamp"), isPlatformWord("AudioJungle"), isPlatformWord("P5")]).toEqual([false, true, true]);
  });

  it("takes names apart, adds aliases and leaves out words that are no platform", () => {
    const words = platformWords([
      { name: "Envato / AudioJungle (old account)" },
      { name: "Shutterstock & Adobe Stock" },
      { name: "Audio", code: "A" },
      { name: "Master + Mix, 7digital" },
    ]);
    expect([...words].sort()).toEqual(
      [
        "envatoaudiojungle",
        "envato",
        "audiojungle",
        "aj",
        "envatoelements",
        "elements",
        "envatomarket",
        "shutterstockadobestock",
        "shutterstock",
        "shutterstockmusic",
        "adobestock",
        "adobe",
        "mastermix7digital",
        "7digital",
      ].sort(),
    );
    expect(currentPlatformWords().has("envato")).toBe(true);
  });

  it("finds platform folders between the root and the file", () => {
    expect(inPlatformFolder("/m/Night Drive/AudioJungle/a.wav", "/m")).toBe(true);
    expect(inPlatformFolder("/AudioJungle/m/a.wav", "/AudioJungle/m")).toBe(false);
    expect(inPlatformFolder("/m/Night Drive/a.wav", "/m", new Set(["nightdrive"]))).toBe(true);
  });
});
