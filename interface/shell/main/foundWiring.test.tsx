import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { addPlace, loadPlaces } from "../../files/storage";
import { useTestCatalog } from "../../testing/testCatalog";
import { ConfirmProvider } from "./confirm";
import { isFolder, offerKeepWatching } from "./foundWiring";

const cat = useTestCatalog();
let dir = "";
beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-foundwiring-"));
});
afterEach(() => rmSync(dir, { recursive: true, force: true }));

it("tells a dropped folder from a file and from a path that isn't there", async () => {
  const file = path.join(dir, "Night Drive.wav");
  writeFileSync(file, "RIFF");
  expect(await isFolder(dir)).toBe(true);
  expect(await isFolder(`${dir}/`)).toBe(true);
  expect(await isFolder(file)).toBe(false);
  expect(await isFolder(path.join(dir, "gone"))).toBe(false);
});

describe("keep watching", () => {
  it("asks for a folder outside the music folders; Keep watching adds it", async () => {
    const folder = path.join(dir, "Renders");
    mkdirSync(folder);
    const toasts: string[] = [];
    render(<ConfirmProvider>{null}</ConfirmProvider>);
    let done: Promise<void>;
    act(() => {
      done = offerKeepWatching(cat.db, folder, (t) => toasts.push(t));
    });
    await screen.findByRole("alertdialog", { name: "Keep watching this folder?" });
    expect(screen.getByText("tunewell then shows new renders from it. It also tells you when its drive is not connected.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Keep watching" }));
    await act(async () => done!);
    expect((await loadPlaces(cat.db)).map((p) => p.path)).toEqual([folder]);
    expect(toasts).toEqual([]);
  });

  it("does not ask inside a music folder, and Not now is remembered until the program ends", async () => {
    const inside = path.join(dir, "Music", "Album");
    mkdirSync(inside, { recursive: true });
    await addPlace(cat.db, { path: path.join(dir, "Music"), volumeUuid: null, volumeName: null, volumeRoot: null });
    render(<ConfirmProvider>{null}</ConfirmProvider>);
    await offerKeepWatching(cat.db, inside, () => {});
    expect(screen.queryByRole("alertdialog")).toBeNull();

    const outside = path.join(dir, "Elsewhere");
    let done: Promise<void>;
    act(() => {
      done = offerKeepWatching(cat.db, outside, () => {});
    });
    fireEvent.click(await screen.findByRole("button", { name: "Not now" }));
    await act(async () => done!);
    await offerKeepWatching(cat.db, outside, () => {});
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect((await loadPlaces(cat.db)).length).toBe(1);
  });
});
