// The main window's files check: it runs once the catalogue is open, a change reloads and
// pushes a routine undo entry named by the summary, and the re-read line offers its choices.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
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

let host: TestHost;
let previous: Transport;
let dir = "";

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
  resetCatalogStoreForTests();
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-mainCheck-"));
  host = new TestHost();
  const toHost = host.transport();
  previous = setTransport({
    request(cmd, args) {
      if (cmd.startsWith("plugin:window|")) return Promise.resolve(JSON.stringify(cmd === "plugin:window|is_maximized" ? false : null));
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

it("a new file found at start reloads the track and pushes an undo entry named by the summary", async () => {
  const song = path.join(dir, "Rain");
  mkdirSync(song);
  writeFileSync(path.join(song, "Rain.wav"), "RIFF");
  writeFileSync(path.join(song, "Rain (Instrumental).wav"), "RIFF");
  const store = new MainStore({
    recordUsage: () => {},
    open: async () => {
      const db = await openCatalog();
      await db.execute("INSERT INTO tracks (id, title, stage, folder_path, files_state, added_at) VALUES ('t1', 'Rain', 'catalog', ?, 'ok', datetime('now'))", [song]);
      await db.execute("INSERT INTO track_versions (id, track_id, path, size, kind, sort_order) VALUES ('v1', 't1', ?, 4, 'version', 0)", [path.join(song, "Rain.wav")]);
      return db;
    },
  });
  render(<MainWindow store={store} />);
  await screen.findByText("1 new file in Rain", {}, { timeout: 8000 });
  const db = store.getState().db!;
  const paths = async () => (await db.select<{ path: string }>("SELECT path FROM track_versions WHERE track_id = 't1' ORDER BY path")).map((r) => r.path);
  expect(await paths()).toHaveLength(2);
  await act(async () => {
    await store.undo.requestUndo();
  });
  await waitFor(async () => expect(await paths()).toEqual([path.join(song, "Rain.wav")]));
});

it("the re-read line shows its tracks, and Undo puts them back", async () => {
  const music = path.join(dir, "Music");
  for (const name of ["Night Drive", "Ocean Tide"]) {
    mkdirSync(path.join(music, name), { recursive: true });
    writeFileSync(path.join(music, name, `${name}.wav`), "RIFF");
    writeFileSync(path.join(music, name, `${name}.als`), "project");
  }
  const night = path.join(music, "Night Drive");
  const stray = path.join(music, "Ocean Tide", "Ocean Tide.wav");
  const store = new MainStore({
    recordUsage: () => {},
    open: async () => {
      const db = await openCatalog();
      await db.execute("INSERT INTO places (id, path, sort_order) VALUES ('p1', ?, 0)", [music]);
      await db.execute("INSERT INTO tracks (id, title, stage, folder_path, files_state, added_at) VALUES ('t1', 'Night Drive', 'catalog', ?, 'ok', datetime('now'))", [night]);
      await db.execute("INSERT INTO tracks (id, title, stage, added_at) VALUES ('t2', 'Ocean Tide', 'catalog', datetime('now'))");
      // Ocean Tide's render was linked to Night Drive by an older rule.
      await db.execute("INSERT INTO track_versions (id, track_id, path, size, kind, sort_order) VALUES ('v1', 't1', ?, 4, 'version', 0), ('v2', 't1', ?, 4, 'version', 1)", [
        path.join(night, "Night Drive.wav"),
        stray,
      ]);
      return db;
    },
  });
  render(<MainWindow store={store} />);
  await screen.findByText(/1 file that was not theirs came off\./, {}, { timeout: 8000 });
  const db = store.getState().db!;
  const paths = async () => (await db.select<{ path: string }>("SELECT path FROM track_versions WHERE track_id = 't1' ORDER BY path")).map((r) => r.path);
  expect(await paths()).toEqual([path.join(night, "Night Drive.wav")]);
  // Done once per catalogue.
  expect(await db.select("SELECT value FROM app_state WHERE key = 'track_rule_read'")).toEqual([{ value: "1" }]);

  fireEvent.click(screen.getByRole("button", { name: "Show them" }));
  await waitFor(() => expect(document.querySelectorAll(".track-row").length).toBe(1));
  fireEvent.click(screen.getByRole("button", { name: "Show all tracks" }));
  await waitFor(() => expect(document.querySelectorAll(".track-row").length).toBe(2));
  fireEvent.click(screen.getByRole("button", { name: "Undo" }));
  await waitFor(() => expect(store.getState().notice?.text).toBe("The tracks are as they were."));
  expect(await paths()).toEqual([path.join(night, "Night Drive.wav"), stray]);
});
