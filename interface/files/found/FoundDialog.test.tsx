// The dialog on folders made here, through the real test host.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { setTransport, type Transport } from "../../shell/host";
import { loadTexts } from "../../shell/texts";
import { ConfirmProvider, confirmOpen } from "../../shell/main/confirm";
import { addPlace } from "../storage";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { resetDiskCacheForTests } from "../disk";
import { FoundDialog, type FoundDialogProps } from "./FoundDialog";

const cat = useTestCatalog();
let dir = "";

beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-founddialog-"));
});
afterEach(() => {
  rmSync(dir, { recursive: true, force: true });
  resetDiskCacheForTests();
  vi.useRealTimers();
});

function file(rel: string): string {
  const p = path.join(dir, rel);
  mkdirSync(path.dirname(p), { recursive: true });
  writeFileSync(p, Buffer.alloc(64));
  return p;
}

function open(more: Partial<FoundDialogProps> = {}, provider = true) {
  const calls = { close: 0, changed: 0, undo: [] as string[], flashes: [] as string[], done: [] as { newIds: string[]; linked: number }[] };
  const dialog = (
    <FoundDialog
      db={cat.db}
      scope="folder"
      path={dir}
      lists={[]}
      onClose={() => calls.close++}
      onChanged={() => calls.changed++}
      onScheduleUndo={(m) => calls.undo.push(m)}
      onFlash={(t) => calls.flashes.push(t)}
      onDone={(d) => calls.done.push(d)}
      {...more}
    />
  );
  render(provider ? <ConfirmProvider>{dialog}</ConfirmProvider> : dialog);
  return calls;
}

const mainButton = () => document.querySelector<HTMLButtonElement>(".found-main-btn")!;

describe("the found dialog", () => {
  it("reads the folder, shows the new tracks ticked, and adds them in one entry", async () => {
    file("Night Drive/Night Drive.wav");
    file("Sunrise Glow/Sunrise Glow.wav");
    const calls = open();
    await screen.findByRole("checkbox", { name: "Add Night Drive" });
    expect(screen.getByRole("heading", { name: "What tunewell found" })).toBeTruthy();
    expect(screen.getByText(`In ${path.basename(path.dirname(dir))} › ${path.basename(dir)}`)).toBeTruthy();
    expect(screen.getByText("Not in your catalog yet. Ticked ones are added.")).toBeTruthy();
    expect(mainButton().textContent).toBe("Add 2 tracks");
    fireEvent.click(screen.getByRole("checkbox", { name: "Add Sunrise Glow" }));
    expect(mainButton().textContent).toBe("Add 1 track");
    fireEvent.click(mainButton());
    await waitFor(() => expect(calls.close).toBe(1));
    expect(calls.undo).toEqual(["Added 1 track"]);
    expect(calls.done).toEqual([{ newIds: [expect.any(String)], linked: 0 }]);
    expect(await cat.db.select("SELECT title FROM tracks")).toEqual([{ title: "Night Drive" }]);
  });

  it("a folder that isn't there shows the sentence and Try again reads again", async () => {
    open({ path: path.join(dir, "gone") });
    await screen.findByText("Couldn’t read the folder. Check the drive is connected, then try again.");
    mkdirSync(path.join(dir, "gone"));
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    await screen.findByText("tunewell found no tracks in this folder.");
  });

  it("a clean dialog closes without asking; a dirty one asks, and Keep choosing keeps it", async () => {
    file("Night Drive/Night Drive.wav");
    const calls = open();
    await screen.findByRole("checkbox", { name: "Add Night Drive" });
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(calls.close).toBe(1);
    fireEvent.click(screen.getByRole("checkbox", { name: "Add Night Drive" }));
    fireEvent.keyDown(document.querySelector(".found-dialog")!, { key: "Escape" });
    await screen.findByRole("alertdialog", { name: "Leave without saving?" });
    expect(screen.getByText("Your answers, ticks and the names you fixed here are lost.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Keep choosing" }));
    await waitFor(() => expect(confirmOpen()).toBe(false));
    expect(calls.close).toBe(1);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(await screen.findByRole("button", { name: "Leave" }));
    await waitFor(() => expect(calls.close).toBe(2));
  });

  it("without a confirmation provider a dirty dialog stays open", async () => {
    file("Night Drive/Night Drive.wav");
    const calls = open({}, false);
    await screen.findByRole("checkbox", { name: "Add Night Drive" });
    fireEvent.click(screen.getByRole("checkbox", { name: "Add Night Drive" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await act(async () => {});
    expect(calls.close).toBe(0);
  });

  it("two presses on the backdrop 300 ms apart keep the nudge until 420 ms after the second, and never close", async () => {
    file("Night Drive/Night Drive.wav");
    const calls = open();
    await screen.findByRole("checkbox", { name: "Add Night Drive" });
    vi.useFakeTimers();
    const scrim = document.querySelector(".found-scrim")!;
    const box = document.querySelector(".found-dialog")!;
    fireEvent.mouseDown(scrim);
    act(() => vi.advanceTimersByTime(300));
    fireEvent.mouseDown(scrim);
    act(() => vi.advanceTimersByTime(419));
    expect(box.className).toContain("is-shaking");
    act(() => vi.advanceTimersByTime(1));
    expect(box.className).not.toContain("is-shaking");
    expect(calls.close).toBe(0);
  });

  it("while applying every control is off and the status line reads the button", async () => {
    file("Night Drive/Night Drive.wav");
    await addTrack(cat.db, { title: "Night Drive" });
    file("Sunrise Glow/Sunrise Glow.wav");
    const calls = open({ startGroup: "new" });
    await screen.findByRole("checkbox", { name: "Add Sunrise Glow" });
    expect(mainButton().textContent).toBe("Add 1 track. Link 1.");
    fireEvent.click(mainButton());
    const status = document.querySelector(".found-status")!;
    expect(status.textContent).toMatch(/^Linking \d of 2…$/);
    expect([...document.querySelectorAll(".found-dialog button, .found-dialog input")].every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
    fireEvent.keyDown(document.querySelector(".found-dialog")!, { key: "Escape" });
    expect(confirmOpen()).toBe(false);
    await waitFor(() => expect(calls.close).toBe(1));
    expect(calls.undo).toEqual(["Added 1 track. Linked files for 1 track"]);
  });

  it("a dialog showing only project-only entries, untouched, closes without asking", async () => {
    file("Ocean/Ocean Tide.als");
    const calls = open();
    await screen.findByRole("checkbox", { name: "Add Ocean" });
    fireEvent.keyDown(document.querySelector(".found-dialog")!, { key: "Escape" });
    expect(calls.close).toBe(1);
  });

  it("No files: a chosen folder with the track's files links them; a folder of another track offers it with a note", async () => {
    file("Music/Night Drive/Night Drive.wav");
    file("Elsewhere/Lost Tapes/Lost Tapes.wav");
    file("Elsewhere/Ocean/Ocean.wav");
    await addPlace(cat.db, { path: path.join(dir, "Music"), volumeUuid: null, volumeName: null, volumeRoot: null });
    await addTrack(cat.db, { title: "Night Drive" });
    await addTrack(cat.db, { title: "Lost Tapes", catalog_no: "7", year: 2020 });
    const answers = [path.join(dir, "Elsewhere", "Ocean"), path.join(dir, "Elsewhere", "Lost Tapes")];
    const titles: string[] = [];
    let inner: Transport | null = null;
    inner = setTransport({
      request(cmd, args) {
        if (cmd === "plugin:dialog|open") {
          titles.push(String(args.title));
          return Promise.resolve(JSON.stringify(answers.shift() ?? null));
        }
        return inner!.request(cmd, args);
      },
    });
    try {
      const calls = open({ scope: "all", path: undefined, startGroup: "none" });
      const choose = await screen.findByRole("button", { name: "Choose a folder for Lost Tapes" });
      expect(screen.getByText("Lost Tapes #7 2020")).toBeTruthy();
      expect(mainButton().textContent).toBe("Link 1 track");
      fireEvent.click(choose);
      await screen.findByText("This folder is “Ocean”, not “Lost Tapes”. Link its files to this track?");
      expect(titles).toEqual(["Choose the folder for Lost Tapes"]);
      expect(mainButton().textContent).toBe("Link 1 track");
      fireEvent.click(screen.getByRole("button", { name: "Link to this track" }));
      expect(mainButton().textContent).toBe("Link 2 tracks");
      expect(screen.queryByText(/Link its files to this track\?/)).toBeNull();
      // Its own folder replaces the offered one.
      fireEvent.click(screen.getByRole("button", { name: "Choose another folder for Lost Tapes" }));
      await waitFor(() => expect(titles.length).toBe(2));
      await waitFor(() => expect(screen.getByRole("button", { name: "Choose another folder for Lost Tapes" }).textContent).toBe("Choose another…"));
      expect(mainButton().textContent).toBe("Link 2 tracks");
      fireEvent.click(mainButton());
      await waitFor(() => expect(calls.close).toBe(1));
      const linked = await cat.db.select<{ path: string }>("SELECT v.path FROM track_versions v JOIN tracks t ON t.id = v.track_id WHERE t.title = 'Lost Tapes'");
      expect(linked).toEqual([{ path: path.join(dir, "Elsewhere", "Lost Tapes", "Lost Tapes.wav") }]);
    } finally {
      setTransport(inner!);
    }
  });

  it("a question shows under the tab and heading “Check” in English and the group's own word in Russian", async () => {
    file("Night Drive/Night Drive.wav");
    await addTrack(cat.db, { title: "Night Drive", catalog_no: "12" });
    await addTrack(cat.db, { title: "Night Drive", catalog_no: "40" });
    for (const [lang, label] of [["en", "Check"], ["ru", "Проверка"]]) {
      localStorage.setItem("kt.lang", lang);
      loadTexts();
      try {
        const view = render(<ConfirmProvider><FoundDialog db={cat.db} scope="folder" path={dir} lists={[]} onClose={() => {}} onChanged={() => {}} onScheduleUndo={() => {}} onFlash={() => {}} onDone={() => {}} /></ConfirmProvider>);
        expect((await screen.findByRole("heading", { level: 3 })).textContent).toBe(label);
        expect(document.querySelector(".found-tab.is-on span:not(.found-dot):not(.found-count)")?.textContent).toBe(label);
        view.unmount();
      } finally {
        localStorage.removeItem("kt.lang");
        loadTexts();
      }
    }
  });
});
