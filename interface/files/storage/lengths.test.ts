import { countReplacedLengths, durationValues, lengthsGrow, lengthsOfVersions, orderTrackFiles, sameDurations } from "./lengths";

describe("the lengths rules", () => {
  it("reads values within a second as one and compares lists both ways", () => {
    expect(durationValues("3:00, 3:01, 2:59, 1:30, 2024-01-05, n/a, 90x, 90x")).toEqual([180, 90, "90x"]);
    const cases: [string, string, boolean][] = [
      ["3:00, 1:30", "3:01, 1:30", true],
      ["3:00, 1:30", "3:02, 1:30", false],
      ["3:00", "3:00, 1:30", false],
      ["", "", true],
      ["90x", "90x", true],
    ];
    for (const [a, b, same] of cases) expect([a, b, sameDurations(a, b)]).toEqual([a, b, same]);
  });

  it("a list under never-shrink grows only, and counts the lengths it replaces", () => {
    const cases: [string, string, boolean, number][] = [
      ["3:00, 1:30", "3:00", false, 2],
      ["3:00, 1:30", "3:00, 1:30, 0:30", true, 2],
      ["3:00, 1:30", "3:01, 1:30", false, 0],
      ["3:00", "", false, 0],
      ["", "2:00", true, 0],
    ];
    for (const [old, fresh, grows, replaced] of cases) {
      expect([old, fresh, lengthsGrow(old, fresh), countReplacedLengths(old, fresh)]).toEqual([old, fresh, grows, replaced]);
    }
  });

  it("orders versions by rank and gives their lengths; a cloud version makes them unknown", () => {
    const names = ["Night"];
    const files = [
      { path: "/m/Night Bass.wav", kind: "stem", durationSecs: 100 },
      { path: "/m/Night 30s.wav", kind: "version", durationSecs: 30.4 },
      { path: "/m/Night.wav", kind: "version", durationSecs: 179.6 },
      { path: "/m/Night Alt.wav", kind: "version", durationSecs: 0 },
    ];
    expect(orderTrackFiles(files, names).map((f) => f.path)).toEqual(["/m/Night.wav", "/m/Night 30s.wav", "/m/Night Alt.wav", "/m/Night Bass.wav"]);
    expect(lengthsOfVersions(files, names)).toBe("3:00, 0:30");
    expect(lengthsOfVersions([...files, { path: "/m/Night 60.wav", kind: "version", durationSecs: null, cloud: true }], names)).toBe("");
  });
});
