import { type CrumbPlace, commonFolder, crumbList, distinctPaths, driveName, folderDisplayName, pathCrumbs, placePresence, tracksUnder } from "./crumbs";
import { openHint, openLabel, pathCell, shortAppNames } from "./pathCell";

const studio: CrumbPlace = { id: "p1", path: "E:\\Music", volumeUuid: "AB12CD34", volumeName: "Studio", volumeRoot: "E:\\" };
const mount: CrumbPlace = { id: "p2", path: "/media/anna/Studio/Music", volumeUuid: "AB12CD34", volumeName: "Studio", volumeRoot: "/media/anna/Studio" };
const plain: CrumbPlace = { id: "p3", path: "/home/anna/Music", volumeUuid: "11112222", volumeName: null, volumeRoot: "/" };

describe("crumbs", () => {
  it("names the volume of the place, else shows every segment; relative drops the place's own segments", () => {
    const cases: [string, CrumbPlace[], boolean, string][] = [
      ["E:\\Music\\Album\\Track\\mix.wav", [studio], false, "Studio › Music › Album › Track › mix.wav"],
      ["E:\\Music\\Album\\Track\\mix.wav", [studio], true, "Studio › Album › Track › mix.wav"],
      ["E:\\Music\\Album\\Track\\mix.wav", [], false, "E: › Music › Album › Track › mix.wav"],
      ["E:\\Music", [studio], true, "Studio › Music"],
      ["/media/anna/Studio/Music/Album/mix.wav", [mount], false, "Studio › Music › Album › mix.wav"],
      ["/media/anna/Studio/Music/Album/mix.wav", [mount], true, "Studio › Album › mix.wav"],
      ["/home/anna/Music/Album/mix.wav", [plain], true, "Album › mix.wav"],
      ["/home/anna/Music/Album/mix.wav", [], false, "home › anna › Music › Album › mix.wav"],
    ];
    for (const [path, places, relative, want] of cases) expect([path, relative, pathCrumbs(path, places, relative)]).toEqual([path, relative, want]);
    expect(crumbList("/m/_drafts/--/01 Night", [])).toEqual(["m", "drafts", "--", "01 Night"]);
    expect(folderDisplayName("D:\\Music\\_Old Takes\\")).toBe("D:\\Music\\_Old Takes\\");
    expect(folderDisplayName("/m/_Old Takes")).toBe("Old Takes");
  });

  it("tells paths apart with the fewest segments", () => {
    const cases: [string[], CrumbPlace[], string[]][] = [
      [["E:\\A\\X\\song", "E:\\A\\Y\\song"], [], ["X › song", "Y › song"]],
      [["E:\\A\\X\\song", "E:\\A\\X\\song"], [], ["E: › A › X › song", "E: › A › X › song"]],
      [["E:\\A\\X\\song"], [], ["E: › A › X › song"]],
      [["E:\\Music\\X\\song", "F:\\Music\\X\\song"], [], ["E: › Music › X › song", "F: › Music › X › song"]],
      [["/m/A/X/song", "/m/A/Y/song"], [], ["X › song", "Y › song"]],
      [["E:\\Music\\A\\x.wav", "E:\\Music\\B\\x.wav"], [studio], ["A › x.wav", "B › x.wav"]],
    ];
    for (const [paths, places, want] of cases) expect([paths, distinctPaths(paths, places)]).toEqual([paths, want]);
  });

  it("finds the common folder in both path forms", () => {
    const cases: [string[], string | null][] = [
      [["E:\\A\\B\\c.wav", "E:\\A\\D\\e.wav"], "E:\\A"],
      [["E:\\a.wav", "F:\\b.wav"], null],
      [["E:\\x", "E:\\y"], "E:\\"],
      [["/m/A/b.wav", "/m/A/c/d.wav"], "/m/A"],
      [["/m/a.wav", "/n/b.wav"], "/"],
      [[], null],
    ];
    for (const [paths, want] of cases) expect([paths, commonFolder(paths)]).toEqual([paths, want]);
  });

  it("names drives by the place's volume, the letter, the share, or the mount's last part", () => {
    const cases: [string, CrumbPlace[], string | null][] = [
      ["E:\\Music\\a.wav", [studio], "Studio"],
      ["e:\\Other\\a.wav", [], "E:"],
      ["\\\\server\\share\\Music\\a.wav", [], "\\\\server\\share"],
      ["/media/anna/Backup/Music/a.wav", [], "Backup"],
      ["/home/anna/a.wav", [], null],
    ];
    for (const [path, places, want] of cases) expect([path, driveName(path, places)]).toEqual([path, want]);
  });

  it("tells a place here, gone or off", () => {
    const volumes = [{ uuid: "AB12CD34", name: "Studio", root: "E:\\" }, { uuid: null, root: "/mnt/share" }];
    const cases: [CrumbPlace, boolean, typeof volumes, string][] = [
      [studio, true, volumes, "here"],
      [studio, false, volumes, "gone"],
      [studio, true, [{ uuid: "FFFF0000", name: "Other", root: "E:\\" }], "off"],
      [studio, false, [], "off"],
      [{ ...studio, path: "\\\\server\\share\\Music" }, true, [], "here"],
      [{ id: "n", path: "/mnt/share/Music", volumeUuid: null, volumeName: null, volumeRoot: null }, false, volumes, "gone"],
      [{ id: "n", path: "/mnt/shared/Music", volumeUuid: null, volumeName: null, volumeRoot: null }, false, volumes, "off"],
    ];
    for (const [place, exists, vols, want] of cases) expect([place.path, exists, placePresence(place, exists, vols)]).toEqual([place.path, exists, want]);
  });

  it("counts the tracks inside a folder", () => {
    const tracks = [{ folderPath: "/m/A/x" }, { folderPath: null, projectFolder: "/M/a/y" }, { folderPath: "/m/AB" }, {}];
    expect(tracksUnder("/m/A", tracks)).toBe(2);
  });
});

describe("the path cell and the open texts", () => {
  const track = { title: "Night", folderPath: "E:\\Music\\Night", projectFolder: null, projectFile: "E:\\Projects\\Night\\Night.als", filesState: "ok" };

  it("builds path, name, label and hover per column", () => {
    expect(pathCell("projectFolder", track, [studio])).toEqual({
      path: "E:\\Projects\\Night",
      name: "Night",
      file: false,
      label: "Show the project folder of Night in File Explorer",
      hover: "E: › Projects › Night\nClick to show in File Explorer.",
      off: null,
    });
    expect(pathCell("projectFile", track, [studio])).toMatchObject({ name: "Night.als", file: true, label: "Open Night.als in Ableton", hover: "E: › Projects › Night › Night.als\nClick to open in Ableton." });
    expect(pathCell("versionsFolder", { ...track, title: " " }, [studio])).toMatchObject({
      label: "Show the versions folder of this track in File Explorer",
      hover: "Studio › Music › Night\nClick to show in File Explorer.",
    });
    expect(pathCell("projectFile", { ...track, projectFile: "E:\\p\\Night.xyz" }, [])?.label).toBe("Open Night.xyz");
    expect(pathCell("projectFolder", { ...track, projectFile: null }, [])).toBeNull();
  });

  it("says why a path can't open: moved files, or the drive by name", () => {
    const cases: [Partial<typeof track>, string, string | null][] = [
      [{ filesState: "moved" }, "versionsFolder", "The files have moved."],
      [{ filesState: "moved" }, "projectFile", null],
      [{ filesState: "offline" }, "versionsFolder", "“Studio” is not connected."],
      [{ filesState: "offline" }, "projectFile", "“E:” is not connected."],
      [{ filesState: "offline", projectFile: "F:\\p\\a.als" }, "projectFile", null],
      [{ filesState: "offline", folderPath: "/home/anna/Night", projectFile: "/home/anna/p/a.als" }, "projectFile", "The drive is not connected."],
      [{ filesState: "offline", folderPath: "/media/anna/Stick/Night" }, "versionsFolder", "“Stick” is not connected."],
    ];
    for (const [change, key, off] of cases) {
      expect([change, key, pathCell(key as "projectFile", { ...track, ...change }, [studio])?.off]).toEqual([change, key, off]);
    }
  });

  it("shortens application names in the open texts", () => {
    expect([shortAppNames("Ableton Live"), shortAppNames("Bitwig Studio"), shortAppNames("FL Studio")]).toEqual(["Ableton", "Bitwig", "FL Studio"]);
    expect([openLabel("Project"), openLabel("DAW project"), openLabel("Bitwig Studio")]).toEqual(["Open project", "Open project", "Open in Bitwig"]);
    expect([openHint(null), openHint("Project"), openHint("Ableton Live")]).toEqual([
      "Click to show in File Explorer.",
      "Click to open the project.",
      "Click to open in Ableton.",
    ]);
  });
});
