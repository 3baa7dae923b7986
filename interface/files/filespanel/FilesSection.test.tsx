import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";

import { setCardFilesSection, TrackCard } from "../../catalogue/card";
import { makeWriteQueue, type UndoAction } from "../../catalogue/changes";
import { ContextMenuProvider } from "../../catalogue/menus";
import { loadTrackVersions, readTrack } from "../../catalogue/store";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { writeTrackFiles } from "../storage";
import { deliverHostMessage } from "../../shell/host";
import { listenFoldedDrops, renderFilesZone, setCardLinkAll } from "./FilesSection";

const cat = useTestCatalog();
let dir = "";
beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-files-card-"));
  setCardFilesSection(renderFilesZone);
  stopDrops = listenFoldedDrops();
});
let stopDrops = () => {};
afterEach(() => {
  stopDrops();
  setCardFilesSection(null);
  setCardLinkAll(null);
  rmSync(dir, { recursive: true, force: true });
});

const put = (...parts: string[]) => {
  const file = path.join(dir, ...parts);
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, "x");
  return file;
};

describe("the card's Files zone", () => {
  it("lists the track's versions, detaches them through the file actions, and undo links them again", async () => {
    const id = await addTrack(cat.db, { title: "Rain", stage: "catalog", durations: "2:00, 3:00" });
    const main = put("Music", "Rain", "Rain.wav");
    const inst = put("Music", "Rain", "Rain (Instrumental).wav");
    await writeTrackFiles(cat.db, id, {
      versionsFolder: path.dirname(main),
      projectFolder: null,
      projectFile: null,
      stemsFolder: null,
      files: [
        { path: main, size: 1, durationSecs: 120, kind: "version" },
        { path: inst, size: 1, durationSecs: 180, kind: "version" },
      ],
    });
    const entries: { msg: string; undo: UndoAction }[] = [];
    const toasts: string[] = [];
    render(
      <ContextMenuProvider>
        <TrackCard db={cat.db} trackId={id} writeQueue={makeWriteQueue()} onScheduleUndo={(msg, undo) => entries.push({ msg, undo })} onToast={(t) => toasts.push(t)} />
      </ContextMenuProvider>,
    );
    expect(await screen.findByRole("button", { name: "Play Main, Rain.wav" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Play Instrumental, Rain (Instrumental).wav" })).toBeTruthy();
    expect(await screen.findByText("All 1")).toBeTruthy();

    const actions = screen.getByRole("button", { name: "File actions" });
    actions.focus();
    fireEvent.click(actions);
    fireEvent.click(screen.getByRole("menuitem", { name: /^Detach files/ }));
    await waitFor(() => expect(toasts).toContain("Files detached. The lengths stay."));
    const drop = (await screen.findByText("Drop a folder")).closest("button")!;
    await waitFor(() => expect(document.activeElement).toBe(drop));
    expect(await loadTrackVersions(cat.db, id)).toEqual([]);
    expect((await readTrack(cat.db, id))?.durations).toBe("2:00, 3:00");
    expect(entries.map((e) => e.msg)).toEqual(["Detached the files on “Rain”"]);

    await entries[0].undo();
    expect(await screen.findByRole("button", { name: "Play Main, Rain.wav" })).toBeTruthy();
    expect((await loadTrackVersions(cat.db, id)).map((r) => r.path).sort()).toEqual([inst, main].sort());
  });

  it("a track without files offers to link all tracks at once only once the main window opens that step", async () => {
    const id = await addTrack(cat.db, { title: "Rain", stage: "catalog" });
    const card = () => (
      <ContextMenuProvider>
        <TrackCard db={cat.db} trackId={id} writeQueue={makeWriteQueue()} onScheduleUndo={() => {}} onToast={() => {}} />
      </ContextMenuProvider>
    );
    const first = render(card());
    await screen.findByText("Drop a folder");
    expect(screen.queryByRole("button", { name: "Link all tracks at once…" })).toBeNull();
    first.unmount();
    let asked = 0;
    setCardLinkAll(() => asked++);
    render(card());
    fireEvent.click(await screen.findByRole("button", { name: "Link all tracks at once…" }));
    expect(asked).toBe(1);
  });

  it("opens the folded Files zone for a folder dropped on the card and reads it for the track", async () => {
    const id = await addTrack(cat.db, { title: "Rain", stage: "catalog" });
    const main = put("Music", "Rain", "Rain.wav");
    const toasts: string[] = [];
    render(
      <ContextMenuProvider>
        <TrackCard db={cat.db} trackId={id} writeQueue={makeWriteQueue()} onToast={(t) => toasts.push(t)} />
      </ContextMenuProvider>,
    );
    fireEvent.click(await screen.findByRole("button", { name: /Files/ }));
    await waitFor(() => expect(screen.queryByText("Drop a folder")).toBeNull());
    deliverHostMessage({ kind: "event", event: "drag-drop", payload: { paths: [path.dirname(main)], position: { x: 0, y: 0 } } });
    expect(await screen.findByText("Drop a folder")).toBeTruthy();
    await waitFor(() => expect(toasts).toEqual(["1 version read."]), { timeout: 5000 });
    await waitFor(async () => expect((await loadTrackVersions(cat.db, id)).map((r) => r.path)).toEqual([main]));
    expect((await readTrack(cat.db, id))?.folderPath).toBe(path.dirname(main));
  });
});
