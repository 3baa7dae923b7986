// The main window's player connection: the table's play button loads the track's playable
// versions from the catalogue, the player asks the real host whether the file is there,
// and the bar shows a file that moved with its way out; a deleted loaded track empties it.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { player } from "../../files/player";
import { playFromTime, workPlayer } from "../../catalogue/worksections";
import { TestHost } from "../../testing/testhost";
import { setTransport, type Transport } from "../host";
import { MainWindow } from "./MainWindow";
import { MainStore } from "./mainStore";

let host: TestHost;
let previous: Transport;

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("kt.setupSkipped", "1");
  resetCatalogStoreForTests();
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
});

it("plays a row's track, shows a moved file with Find file…, and forgets a deleted track", async () => {
  const store = new MainStore({ recordUsage: () => {} });
  render(<MainWindow store={store} />);
  await waitFor(() => expect(store.getState().hydrated && store.getState().db !== null).toBe(true), { timeout: 8000 });
  const db = store.getState().db!;
  await db.execute(
    "INSERT INTO tracks (id, title, stage, catalog_no, durations, added_at) VALUES ('p1', 'Night Walk', 'catalog', '1', '0:30, 2:49', datetime('now'))",
  );
  await db.execute(
    "INSERT INTO track_versions (id, track_id, label, file, path, duration, kind, sort_order) VALUES " +
      "('v1', 'p1', '', 'Night Walk 30.wav', '/nowhere/tunewell-test/Night Walk 30.wav', '0:30', 'version', 0), " +
      "('v2', 'p1', '', 'Night Walk.wav', '/nowhere/tunewell-test/Night Walk.wav', '2:49', 'version', 1)",
  );
  await act(() => store.reloadCatalog());
  fireEvent.click(await screen.findByRole("button", { name: "Play Night Walk" }));
  // The longest version, labelled Main; the file is not on the disk.
  await screen.findByText("This file is not where it was.", {}, { timeout: 8000 });
  expect(player.get()).toMatchObject({ trackId: "p1", index: 1, playing: false, problem: { kind: "moved" } });
  expect(screen.getByRole("button", { name: "Version: Main, 2 of 2. Show all versions" })).toBeTruthy();
  expect(document.body.classList.contains("has-player")).toBe(true);

  fireEvent.click(screen.getByRole("button", { name: "Find file…" }));
  await waitFor(() => expect(store.getState().selectedTrackId).toBe("p1"));

  await db.execute("DELETE FROM tracks WHERE id = 'p1'");
  await act(() => store.reloadCatalog());
  await waitFor(() => expect(player.get()).toMatchObject({ shown: true, trackId: null }));
  expect(screen.getByText("Nothing to play")).toBeTruthy();
}, 30000);

it("gives the fix notes the player: a time plays the newest version from that point", async () => {
  const store = new MainStore({ recordUsage: () => {} });
  render(<MainWindow store={store} />);
  await waitFor(() => expect(store.getState().hydrated && store.getState().db !== null).toBe(true), { timeout: 8000 });
  const deps = workPlayer();
  expect(deps).not.toBeNull();
  const db = store.getState().db!;
  await db.execute("INSERT INTO tracks (id, title, stage, durations, added_at) VALUES ('w1', 'Sketch', 'in_progress', '1:00', datetime('now'))");
  await db.execute(
    "INSERT INTO track_versions (id, track_id, label, file, path, duration, kind, sort_order) VALUES " +
      "('wv', 'w1', '', 'Sketch.wav', '/nowhere/tunewell-test/Sketch.wav', '1:00', 'version', 0)",
  );
  // No file is readable, so there is no newest version to play.
  expect(await deps!.pathsMtime(["/nowhere/tunewell-test/Sketch.wav"])).toEqual([null]);
  expect(await playFromTime(deps!, "w1", 12)).toEqual({ kind: "nothing" });
}, 30000);
