import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import {
  displayLabel,
  displayLabels,
  driveLabel,
  driveRoot,
  formatClock,
  formatSpokenLength,
  isLoopVersion,
  loadPlayableTrack,
  longestVersion,
  orderByDurations,
  seekKeysOn,
  versionOfCount,
  volumeGain,
} from ".";

describe("shared helpers", () => {
  it.each([
    [{ label: "Loop", path: "/m/a.wav" }, true],
    [{ label: "Loop 2", path: "/m/a.wav" }, true],
    [{ label: "Main", path: "/m/Track_loop.wav" }, true],
    [{ label: "Main", path: "/m/Track - Loop 2.mp3" }, true],
    [{ label: "Main", path: "/m/Sloop.wav" }, false],
    [{ label: "Kaloop", path: "/m/a.wav" }, false],
  ])("isLoopVersion %o", (it1, want) => expect(isLoopVersion(it1)).toBe(want));

  it.each([
    ["E:\\Music\\a.wav", "E:\\", "E:"],
    ["e:/Music/a.wav", "e:/", "E:"],
    ["\\\\nas\\share\\a.wav", "\\\\nas\\share", "\\\\nas\\share"],
    ["/media/u/Studio/Music/a.wav", "/media/u/Studio/", "Studio"],
    ["/run/media/u/Key/a.wav", "/run/media/u/Key/", "Key"],
    ["/mnt/Archive/a.wav", "/mnt/Archive/", "Archive"],
    ["/home/u/Music/a.wav", null, null],
  ])("drive of %s", (p, root, label) => {
    expect(driveRoot(p)).toBe(root);
    expect(driveLabel(p)).toBe(label);
  });

  it.each([
    [0, "0:00", "0 seconds"],
    [-3, "0:00", "0 seconds"],
    [187.6, "3:07", "3 minutes 7 seconds"],
    [187.9999995, "3:08", "3 minutes 8 seconds"],
    [3727, "1:02:07", "1 hour 2 minutes 7 seconds"],
    [3600, "1:00:00", "1 hour"],
    [61, "1:01", "1 minute 1 second"],
  ])("clock of %d", (s, clock, spoken) => {
    expect(formatClock(s)).toBe(clock);
    expect(formatSpokenLength(s)).toBe(spoken);
  });

  it("longest version, counts, gain", () => {
    expect(longestVersion([{ secs: null }, { secs: 30 }, { secs: 30 }])).toBe(1);
    expect(longestVersion([{ secs: null }, { secs: null }])).toBe(0);
    expect(versionOfCount([{ label: "Main" }], 0)).toBe("Main");
    expect(versionOfCount([{ label: "Main" }, { label: "Inst" }], 1)).toBe("Inst, 2 of 2");
    expect(versionOfCount([], 0)).toBe("");
    expect(volumeGain(0.5)).toBeCloseTo(0.316, 3);
    expect(volumeGain(-1)).toBe(0);
  });

  it("seekKeys", () => {
    const calls: string[] = [];
    const target = { seek: (p: number) => calls.push(`seek ${p}`), skip: (d: number) => calls.push(`skip ${d}`) };
    expect(seekKeysOn(target, "ArrowLeft", 0)).toBe(false);
    for (const key of ["ArrowLeft", "ArrowUp", "PageDown", "PageUp", "Home", "End"]) expect(seekKeysOn(target, key, 100)).toBe(true);
    expect(seekKeysOn(target, "a", 100)).toBe(false);
    expect(calls).toEqual(["skip -5", "skip 5", "skip -15", "skip 15", "seek 0", "seek 99.5"]);
  });
});

describe("playable versions of a track", () => {
  it.each([
    ["Night Drive (Instrumental)", "x.wav", "Night Drive", "Instrumental"],
    ["", "03. Night Drive - Radio Edit.wav", "Night Drive", "Radio Edit"],
    ["", "Night Drive.wav", "Night Drive", "Main"],
    ["", "03. Night Drive.wav", "Night Drive", "Main"],
    ["", "Dont Stop.wav", "Don’t Stop", "Main"],
    ["", "Other Song.wav", "Night Drive", "Other Song"],
    ["Alt", "a.wav", "", "Alt"],
  ])("label %s / %s of %s", (label, file, title, want) => {
    expect(displayLabel(label, file, title)).toBe(want);
  });

  it("same labels are told apart by their file names", () => {
    const labels = displayLabels(
      [
        { id: "a", label: "Main", file: "Night.wav" },
        { id: "b", label: "Main", file: "Night (1).wav" },
      ],
      "Night",
    );
    expect([...labels.values()]).toEqual(["Main", "Main (Night (1).wav)"]);
  });

  it("orders rows by the lengths text, the rest after", () => {
    const rows = [
      { id: "a", duration: "0:30" },
      { id: "b", duration: "2:49" },
      { id: "c", duration: null },
      { id: "d", duration: "1:00" },
    ];
    expect(orderByDurations("2:50, 1:00", rows).map((r) => r.id)).toEqual(["b", "d", "a", "c"]);
    expect(orderByDurations("", rows).map((r) => r.id)).toEqual(["a", "b", "c", "d"]);
  });

  describe("loaded from the catalogue", () => {
    const cat = useTestCatalog();
    it("keeps versions with a path that is not an archive, in the lengths' order", async () => {
      const t = await addTrack(cat.db, { title: "Night", durations: "2:49 / 0:30" });
      const row = (id: string, sort: number, extra: Record<string, string | number | null>) =>
        insertRow(cat.db, "track_versions", { id, track_id: t, sort_order: sort, label: "", kind: "version", ...extra });
      await row("v1", 0, { file: "Night 30.wav", path: "/m/Night 30.wav", duration: "0:30" });
      await row("v2", 1, { file: "Night.wav", path: "/m/Night.wav", duration: "2:49" });
      await row("v3", 2, { file: "Night.zip", path: "/m/Night.ZIP", duration: null });
      await row("v4", 3, { file: "Night Inst.wav", path: null, duration: null });
      await row("s1", 4, { file: "Night Bass.wav", path: "/m/Night Bass.wav", kind: "stem" });
      const got = await loadPlayableTrack(cat.db, t);
      expect(got).toEqual({
        title: "Night",
        versions: [
          { id: "v2", path: "/m/Night.wav", label: "Main", secs: 169, kind: "version" },
          { id: "v1", path: "/m/Night 30.wav", label: "30", secs: 30, kind: "version" },
        ],
      });
      expect(await loadPlayableTrack(cat.db, "nope")).toBe(null);
    });
  });
});
