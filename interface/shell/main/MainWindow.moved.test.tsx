// The main window's moved folders: the bar shows once the files check left a track moved,
// "Find them" asks for a folder when no drive could hold it, the dialog relinks with one
// undo entry, and "Later" hides the bar.
import { mkdirSync, mkdtempSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { openCatalog, resetCatalogStoreForTests } from "../../catalogue/store";
import { player } from "../../files/player";
import { resetFilesCheckForTests } from "../../files/filescheck";
import { resetDiskCacheForTests } from "../../files/disk";
import { TestHost } from "../../testing/testhost";
import { setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";
import { resetMovedFoldersForTests } from "./movedWiring";

let host: TestHost;
let previous: Transport;
let dir = "";
let asked: string[] = [];

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
  resetCatalogStoreForTests();
  resetMovedFoldersForTests();
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-mainMoved-"));
  asked = [];
  host = new TestHost();
  const toHost = host.transport();
  previous = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:window|")) return Promise.resolve(JSON.stringify(cmd === "plugin:window|is_maximized" ? false : null));
      // The mount table is the one fake: only the system drive.
      if (cmd === "mounted_volumes") return Promise.resolve(JSON.stringify([{ uuid: "system", root: "/" }]));
      if (cmd === "plugin:dialog|open") {
        asked.push(String((args as { title?: string }).title));
        return Promise.resolve(JSON.stringify(path.join(dir, "New")));
      }
      return toHost.request(cmd, args);
    },
  });
});
afterEach(async () => {
  act(() => player.close());
  setTransport(previous);
  await host.stop();
  rmSync(dir, { recursive: true, force: true });
  resetFilesCheckForTests();
  resetDiskCacheForTests();
});

async function start(): Promise<MainStore> {
  const song = path.join(dir, "Old", "Rain");
  mkdirSync(song, { recursive: true });
  writeFileSync(path.join(song, "Rain.wav"), "RIFF");
  const store = new MainStore({
    recordUsage: () => {},
    open: async () => {
      const db = await openCatalog();
      await db.execute("INSERT INTO tracks (id, title, stage, folder_path, files_state, added_at) VALUES ('t1', 'Rain', 'catalog', ?, 'ok', datetime('now'))", [song]);
      await db.execute("INSERT INTO track_versions (id, track_id, path, size, kind, sort_order) VALUES ('v1', 't1', ?, 4, 'version', 0)", [path.join(song, "Rain.wav")]);
      return db;
    },
  });
  renameSync(path.join(dir, "Old"), path.join(dir, "New"));
  render(<MainWindow store={store} />);
  await screen.findByText("The folders of 1 track are not where they were.", {}, { timeout: 8000 });
  return store;
}

it("finds a renamed folder through the folder question, relinks it, and undo puts the old link back", async () => {
  const store = await start();
  const bar = screen.getByRole("region", { name: "Moved folders" });
  expect(bar.textContent).toContain("tunewell can’t open some of its files.");
  fireEvent.click(screen.getByRole("button", { name: "Find them" }));

  await screen.findByRole("dialog", { name: "Moved folders" });
  expect(asked).toEqual(["Where are the moved folders?"]);
  const relink = await screen.findByRole("button", { name: "Relink 1 track" });
  fireEvent.click(relink);
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Moved folders" })).toBeNull());

  const db = store.getState().db!;
  const folder = async () => (await db.select<{ f: string; s: string }>("SELECT folder_path AS f, files_state AS s FROM tracks WHERE id = 't1'"))[0];
  expect(await folder()).toEqual({ f: path.join(dir, "New", "Rain"), s: "ok" });
  await waitFor(() => expect(screen.queryByRole("region", { name: "Moved folders" })).toBeNull());
  await act(async () => {
    await store.undo.requestUndo();
  });
  await waitFor(async () => expect(await folder()).toEqual({ f: path.join(dir, "Old", "Rain"), s: "moved" }));
});

it("Later hides the bar for as long as the interface stays loaded", async () => {
  await start();
  fireEvent.click(screen.getByRole("button", { name: "Later" }));
  expect(screen.queryByRole("region", { name: "Moved folders" })).toBeNull();
});
