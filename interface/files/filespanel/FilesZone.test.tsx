import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { act, render, screen, waitFor, within } from "@testing-library/react";

import { useTestCatalog } from "../../testing/testCatalog";
import { notifyDisksChanged } from "../disk";
import { FilesZone, type FilesZoneProps } from "./FilesZone";
import { filesTreeModel, fitMiddle, lengthsCopyLine, middleCut, type FileRow, type FilesTrack } from "./model";

// Lets one test make `paths_exist` fail while the others reach the real host.
const refuse = vi.hoisted(() => ({ on: false }));
vi.mock("../disk", async (original) => {
  const real = await original<typeof import("../disk")>();
  return {
    ...real,
    pathsExist: (paths: readonly string[]) => (refuse.on ? Promise.reject(new Error("no answer")) : real.pathsExist(paths)),
  };
});

useTestCatalog();
let dir = "";
beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-files-zone-"));
  refuse.on = false;
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

const put = (...parts: string[]) => {
  const file = path.join(dir, ...parts);
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, "x");
  return file;
};

const track = (over: Partial<FilesTrack> = {}): FilesTrack => ({
  id: "t1",
  title: "Rain",
  durations: null,
  folderPath: null,
  projectFolder: null,
  projectFile: null,
  projectFileManual: false,
  stemsFolder: null,
  filesState: "ok",
  stems: false,
  ...over,
});

let rowId = 0;
const row = (kind: string, p: string, duration: string | null = null): FileRow => ({
  id: `r${++rowId}`,
  label: path.basename(p).replace(/\.[^.]+$/, ""),
  duration,
  file: path.basename(p),
  kind,
  kindManual: false,
  path: p,
  size: 1,
});

function zone(detail: FilesTrack, versions: FileRow[], over: Partial<FilesZoneProps> = {}) {
  const props: FilesZoneProps = {
    label: "Versions",
    detail,
    versions,
    offLoose: false,
    places: [],
    durationsText: detail.durations ?? "",
    onDurationsChange: () => {},
    onSaveDurations: () => {},
    busy: false,
    onToast: () => {},
    projects: [],
    onPickFolder: () => {},
    onRemoveMissing: () => {},
    ...over,
  };
  return render(<FilesZone {...props} />);
}

describe("the tree model", () => {
  it("treats one zipped stem without a stems folder as an archive, and two or a stems folder as a group", () => {
    const base = "/music/Rain";
    const zip = row("stem", `${base}/Rain stems.ZIP`);
    const t = track({ folderPath: base });
    expect(filesTreeModel(t, [zip]).stems.archive).toBe("Rain stems.ZIP");
    expect(filesTreeModel({ ...t, stemsFolder: `${base}/Stems` }, [zip]).stems.archive).toBeNull();
    expect(filesTreeModel(t, [zip, row("stem", `${base}/Rain bass.wav`)]).stems.archive).toBeNull();
  });

  it("puts the home at the project folder, else a deep common folder, and marks groups outside it as away", () => {
    const t = track({ folderPath: "/music/Rain/Mixes", projectFile: "/music/Rain/Rain.als" });
    const m = filesTreeModel(t, [row("master", "/delivery/x/Rain master.wav")]);
    expect(m.top).toBe("/music/Rain");
    expect(m.versions?.away).toBeNull();
    expect(m.masters?.away).toBe("/delivery/x");
    expect(filesTreeModel(track({ folderPath: "/music/Rain/Mixes", stemsFolder: "/music/Rain/Stems" }), []).top).toBe("/music/Rain");
  });

  it("copies the version lengths in the order of the lengths text, else the text itself", () => {
    const rows = [row("version", "/m/a.wav", "3:10"), row("version", "/m/b.wav", "2:49"), row("stem", "/m/c.wav", "1:00")];
    expect(lengthsCopyLine("2:49, 3:10", rows)).toBe("2:49, 3:10");
    expect(lengthsCopyLine(" 4:00 ", [])).toBe("4:00");
  });

  it("cuts long names in the middle, keeping more of the end", () => {
    expect(middleCut("abcdefghijklmnopqrst", 10)).toBe("abcd…opqrst");
    expect(fitMiddle("abcdefghijklmnopqrst", (t) => t.length <= 9)).toBe("abc…pqrst");
    expect(fitMiddle("short", () => true)).toBe("short");
  });
});

describe("the files zone", () => {
  it("shows a zipped stem as an archive: its name as caption, no count, no fold, and a row that opens its folder", async () => {
    const folder = path.join(dir, "Rain");
    const version = put("Rain", "Rain.wav");
    const zip = put("Rain", "Rain stems.zip");
    zone(track({ folderPath: folder }), [row("version", version, "2:00"), row("stem", zip)]);
    expect(await screen.findByText("In Rain stems.zip")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Show stems" })).toBeNull();
    expect(screen.getByRole("button", { name: "Show in File Explorer: Rain stems.zip" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: /^Play Rain stems/ })).toBeNull();
  });

  it.each([
    { gone: 3, warning: true, caption: null },
    { gone: 2, warning: false, caption: "2 missing" },
  ])("with $gone of three upload masters gone: warning $warning, caption $caption", async ({ gone, warning, caption }) => {
    const folder = path.join(dir, "Rain");
    put("Rain", "Rain.wav");
    const masters = ["a", "b", "c"].map((n, i) => (i < gone ? path.join(dir, "Masters", `${n}.wav`) : put("Masters", `${n}.wav`)));
    zone(track({ folderPath: folder }), [row("version", path.join(folder, "Rain.wav")), ...masters.map((m) => row("master", m))]);
    if (warning) {
      expect(await screen.findByText("Upload masters 3 missing")).toBeTruthy();
      expect(screen.queryByText("All upload masters in place")).toBeNull();
    } else {
      expect(await screen.findByText(caption!)).toBeTruthy();
      expect(screen.queryByText(/Upload masters \d missing/)).toBeNull();
    }
  });

  it("counts 3 of 4 groups in place when the project, versions and stems are there and every master is gone", async () => {
    const folder = path.join(dir, "Rain");
    const project = put("Rain", "Rain.als");
    const version = put("Rain", "Mixes", "Rain.wav");
    const stem = put("Rain", "Stems", "Rain bass.wav");
    const t = track({ projectFolder: folder, projectFile: project, folderPath: path.join(folder, "Mixes"), stemsFolder: path.join(folder, "Stems") });
    zone(t, [row("version", version, "2:00"), row("stem", stem), row("master", path.join(dir, "Gone", "m1.wav")), row("master", path.join(dir, "Gone", "m2.wav"))]);
    expect(await screen.findByText("3 of 4")).toBeTruthy();
    expect(screen.getByText("In place")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Remove Upload masters from this track" })).toBeTruthy();
  });

  it("says All 3 when nothing is missing", async () => {
    const folder = path.join(dir, "Rain");
    const project = put("Rain", "Rain.als");
    const version = put("Rain", "Mixes", "Rain.wav");
    const stem = put("Rain", "Stems", "Rain bass.wav");
    zone(track({ projectFolder: folder, projectFile: project, folderPath: path.join(folder, "Mixes"), stemsFolder: path.join(folder, "Stems") }), [
      row("version", version),
      row("stem", stem),
    ]);
    expect(await screen.findByText("All 3")).toBeTruthy();
  });

  it("dims every shown path of an offline track when the presence check is refused, until a disks-changed notice brings an answer", async () => {
    const folder = path.join(dir, "Rain");
    const version = put("Rain", "Rain.wav");
    refuse.on = true;
    zone(track({ folderPath: folder, filesState: "offline" }), [row("version", version, "2:00")]);
    const top = await screen.findByRole("button", { name: "Show Rain in File Explorer" });
    await waitFor(() => expect(top.className).toContain("is-dimmed"), { timeout: 3000 });
    expect(screen.getByText(/^Versions 1 missing/)).toBeTruthy();
    refuse.on = false;
    act(() => notifyDisksChanged());
    await waitFor(() => expect(screen.getByRole("button", { name: "Show Rain in File Explorer" }).className).not.toContain("is-dimmed"), { timeout: 3000 });
    expect(screen.queryByText(/^Versions 1 missing/)).toBeNull();
    expect(within(screen.getByText("In place").parentElement!).getByText("All 1")).toBeTruthy();
  });

  it.each([
    { state: "ok", caption: "Connect “EXT DRIVE” to see the versions.", find: false },
    { state: "moved", caption: "Connect “EXT DRIVE”, or find where the versions are now.", find: true },
  ])("names the music folder's drive when the versions' drive is not connected (files state $state)", async ({ state, caption, find }) => {
    const folder = "/media/nobody-here/EXT DRIVE/Music/Rain";
    const places = [{ id: "p1", path: "/media/nobody-here/EXT DRIVE/Music", volumeName: "EXT DRIVE", volumeRoot: "/media/nobody-here/EXT DRIVE" }];
    zone(track({ folderPath: folder, filesState: state }), [row("version", `${folder}/Rain.wav`, "2:00")], { places });
    expect(await screen.findByText(caption)).toBeTruthy();
    expect(screen.getByText("Drive not connected.")).toBeTruthy();
    expect(!!screen.queryByRole("button", { name: "Find the versions" })).toBe(find);
    expect(screen.queryByText("Not in the old place anymore.")).toBeNull();
  });

  it("without linked files offers the lengths input and the drop target", () => {
    zone(track({ durations: "2:49" }), []);
    expect((screen.getByRole("textbox", { name: "Lengths" }) as HTMLInputElement).value).toBe("2:49");
    expect(screen.getByText("Drop a folder")).toBeTruthy();
    expect(screen.getByText("or click to choose")).toBeTruthy();
  });
});
