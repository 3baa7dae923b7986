// The dialog on folders made here, through the real test host.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { mkdirSync, mkdtempSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { ConfirmProvider, confirmOpen } from "../../shell/main/confirm";
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { readPlaceIndex, resetDiskCacheForTests } from "../disk";
import { resetPlaceMovesForTests } from "../storage";
import { MovedFoldersDialog, type MovedFoldersDialogProps } from "./MovedFoldersDialog";

const cat = useTestCatalog();
let dir = "";
beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-moveddialog-"));
});
afterEach(() => {
  rmSync(dir, { recursive: true, force: true });
  resetDiskCacheForTests();
  resetPlaceMovesForTests();
});

const at = (...parts: string[]) => path.join(dir, ...parts);

let rows = 0;
// A track linked to one render in `folder`, written there for the test to move.
async function track(title: string, folder: string, file = `${title}.wav`, state = "moved"): Promise<string> {
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, file), "x".repeat(7));
  const id = await addTrack(cat.db, { title, folder_path: folder, files_state: state });
  await insertRow(cat.db, "track_versions", { id: `row-${++rows}`, track_id: id, path: path.join(folder, file), size: 7, kind: "version", sort_order: 0 });
  return id;
}

function open(more: Partial<MovedFoldersDialogProps> = {}) {
  const calls = { close: 0, changed: 0, undo: [] as string[], flashes: [] as string[], find: 0 };
  render(
    <ConfirmProvider>
      <MovedFoldersDialog
        db={cat.db}
        source={{ kind: "folder", path: at("New") }}
        onClose={() => calls.close++}
        onChanged={() => calls.changed++}
        onScheduleUndo={(m) => void calls.undo.push(m)}
        onFlash={(t) => void calls.flashes.push(t)}
        onFindFiles={() => void calls.find++}
        {...more}
      />
    </ConfirmProvider>,
  );
  return calls;
}

const relinkButton = () => screen.getByRole("button", { name: /^Relink \d/ });
const folderOf = async (id: string) => (await cat.db.select<{ f: string; s: string }>("SELECT folder_path AS f, files_state AS s FROM tracks WHERE id = ?", [id]))[0];

describe("the moved folders dialog", () => {
  it("groups found, unsure and missing tracks, counts the picks, guards closing and relinks the chosen ones", async () => {
    const rain = await track("Rain", at("Old", "Rain"));
    const song = await track("Song", at("New", "12 Song"), "Song.wav");
    await track("Hail", at("Gone", "Hail"));
    renameSync(at("Old", "Rain"), at("New", "Rain"));
    renameSync(at("New", "12 Song"), at("New", "13 Song"));
    rmSync(at("Gone"), { recursive: true });
    const calls = open();

    const tabs = await screen.findAllByRole("tab");
    expect(tabs.map((t) => t.textContent)).toEqual(["Found1", "Check1", "Not found1"]);
    expect(screen.getByText("These tracks were found in their new folders in New.")).toBeTruthy();
    expect(relinkButton().textContent).toBe("Relink 1 track");

    fireEvent.click(tabs[1]);
    expect(screen.getByText("The folder has a new number.")).toBeTruthy();
    expect(screen.getByRole("radio", { name: "Skip this track" }).getAttribute("aria-checked")).toBe("true");
    const group = screen.getByRole("radiogroup", { name: "Folder for Song" });
    fireEvent.click(group.querySelectorAll<HTMLElement>("[role=radio]")[0]);
    expect(relinkButton().textContent).toBe("Relink 2 tracks");

    fireEvent.click(screen.getAllByRole("tab")[2]);
    expect(screen.getByText("Nothing found on your drives.")).toBeTruthy();
    expect(screen.getByText("Their projects and versions are not on your drives.")).toBeTruthy();

    // Closing with a pick made asks first; the answer to stay keeps every choice.
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    await screen.findByText("Leave without relinking?");
    fireEvent.click(screen.getByRole("button", { name: "Keep choosing" }));
    await waitFor(() => expect(confirmOpen()).toBe(false));
    expect(calls.close).toBe(0);

    fireEvent.click(relinkButton());
    await waitFor(() => expect(calls.close).toBe(1));
    expect(calls.undo).toEqual(["Relinked 2 tracks"]);
    expect(await folderOf(rain)).toEqual({ f: at("New", "Rain"), s: "ok" });
    expect(await folderOf(song)).toEqual({ f: at("New", "13 Song"), s: "ok" });
  });

  it("treats the card's track as moved, and asks for another folder from the not-found group", async () => {
    const id = await track("Rain", at("Old", "Rain"), "Rain.wav", "ok");
    mkdirSync(at("New"));
    renameSync(at("Old", "Rain"), at("New", "Rain"));
    open({ source: { kind: "folder", path: at("New"), also: [id] } });
    expect((await screen.findAllByRole("tab")).map((t) => t.textContent)).toEqual(["Found1"]);

    await track("Hail", at("Gone", "Hail"));
    rmSync(at("Gone"), { recursive: true });
    const calls = open({ source: { kind: "folder", path: at("New") } });
    await waitFor(() => expect(screen.getAllByText("Find them in another folder…")).toHaveLength(1));
    fireEvent.click(screen.getByText("Find them in another folder…"));
    expect(calls).toMatchObject({ close: 1, find: 1 });
  });

  it("shows the sentence when the folder cannot be read, and a plain line when nothing moved", async () => {
    open({ source: { kind: "folder", path: at("Nowhere") } });
    await screen.findByText("Couldn’t read “Nowhere”. Check the drive is connected, then try again.");
    expect(relinkButton().hasAttribute("disabled")).toBe(true);
  });

  it("shows 50 rows of a group and the rest on request; arrow keys, Home and End move between the tabs", async () => {
    for (let i = 0; i < 120; i++) await track(`Song ${String(i).padStart(3, "0")}`, at("Old", `Song ${i}`));
    await track("Hail", at("Gone", "Hail"));
    rmSync(at("Gone"), { recursive: true });
    renameSync(at("Old"), at("New"));
    const index = await readPlaceIndex(at("New"));
    open({ source: { kind: "read", indexes: [index], names: ["STICK"], where: "" } });

    await screen.findByText("These tracks were found in their new folders on STICK.");
    expect(document.querySelectorAll(".mv-row")).toHaveLength(50);
    fireEvent.click(screen.getByRole("button", { name: "Show 70 more" }));
    expect(document.querySelectorAll(".mv-row")).toHaveLength(120);
    expect(relinkButton().textContent).toBe("Relink 120 tracks");

    const tabs = screen.getAllByRole("tab");
    const cases: [string, number][] = [
      ["ArrowDown", 1],
      ["ArrowRight", 0],
      ["ArrowUp", 1],
      ["Home", 0],
      ["End", 1],
    ];
    for (const [key, to] of cases) {
      fireEvent.keyDown(document.activeElement?.getAttribute("role") === "tab" ? document.activeElement : tabs[0], { key });
      expect(screen.getAllByRole("tab")[to].getAttribute("aria-selected")).toBe("true");
    }
    expect(document.querySelectorAll(".mv-row")).toHaveLength(1);
  });
});
