// The releases view against a real catalogue: deleting a release and its undo, a delete that
// fails part-way, removing a track and its undo, the kind list, the editable UPC, and a
// focus request that no filter may hide.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useCallback, useEffect, useState } from "react";
import { addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { fakeTrack } from "../../testing/tableFixtures";
import type { Database } from "../../shell/host";
import { ContextMenuProvider } from "../menus";
import { addToRelease, createRelease, loadReleaseLinks, loadReleases, setLinkIsrc, type Release, type ReleaseLink } from "../releases";
import { ReleasesView } from "./ReleasesView";

const cat = useTestCatalog();
const tracks = [fakeTrack("t1", { title: "Rain" }), fakeTrack("t2", { title: "Snow" }), fakeTrack("t3", { title: "Hail" })];
const platforms = [{ id: "p1", name: "Bandcamp" }];

interface Entry {
  msg: string;
  undo: () => unknown;
  kind?: string;
}

function Harness({ db, entries, toasts, focus = null }: { db: Database; entries: Entry[]; toasts: string[]; focus?: string | null }) {
  const [data, setData] = useState<{ releases: Release[]; links: ReleaseLink[] } | null>(null);
  const reload = useCallback(async () => {
    const [releases, links] = await Promise.all([loadReleases(db), loadReleaseLinks(db)]);
    setData({ releases, links });
  }, [db]);
  useEffect(() => void reload(), [reload]);
  if (!data) return null;
  return (
    <ContextMenuProvider>
      <ReleasesView
        db={db}
        releases={data.releases}
        links={data.links}
        tracks={tracks}
        platforms={platforms}
        usedPlatformIds={new Set()}
        selectedTrackId={null}
        focusRequest={focus}
        onFocusConsumed={() => {}}
        onReleasesChanged={reload}
        onOpenTrack={() => {}}
        onToast={(t) => toasts.push(t)}
        onScheduleUndo={(msg, undo, kind) => entries.push({ msg, undo, kind })}
      />
    </ContextMenuProvider>
  );
}

async function furnish(): Promise<string> {
  for (const t of tracks) await addTrack(cat.db, { id: t.id, title: t.title });
  const id = await createRelease(cat.db, "Weather");
  await addToRelease(cat.db, id, ["t1", "t2", "t3"]);
  await setLinkIsrc(cat.db, id, "t2", "QZ2");
  return id;
}

const linksOf = async (id: string) =>
  (await cat.db.select<{ track_id: string; position: number; isrc: string | null }>("SELECT track_id, position, isrc FROM release_tracks WHERE release_id = ? ORDER BY position", [id])).map(
    (r) => `${r.position}:${r.track_id}${r.isrc ? `(${r.isrc})` : ""}`,
  );
const line = () => document.querySelector(".rel-line") as HTMLElement;

describe("releases view", () => {
  it("says how to start when there are no releases", async () => {
    render(<Harness db={cat.db} entries={[]} toasts={[]} />);
    await screen.findByText(/^No releases yet\. Open a track and use “\+ Add to release”/);
  });

  it("deletes a release with a destructive undo that brings it back with its tracks", async () => {
    const id = await furnish();
    const entries: Entry[] = [];
    render(<Harness db={cat.db} entries={entries} toasts={[]} />);
    await screen.findByText("Weather");
    fireEvent.contextMenu(line(), { clientX: 10, clientY: 10 });
    fireEvent.click(await screen.findByRole("menuitem", { name: "Delete release" }));
    await waitFor(() => expect(screen.getByText(/^No releases yet/)).toBeTruthy());
    expect(entries).toMatchObject([{ msg: "Release “Weather” deleted. Its tracks stay in the catalog.", kind: "destructive" }]);
    await act(async () => void (await entries[0].undo()));
    await screen.findByText("Weather");
    expect(await linksOf(id)).toEqual(["1:t1", "2:t2(QZ2)", "3:t3"]);
  });

  it("puts the links back when the delete fails after removing them", async () => {
    const id = await furnish();
    await cat.db.execute("CREATE TRIGGER keep_release BEFORE DELETE ON releases BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const toasts: string[] = [];
    const entries: Entry[] = [];
    render(<Harness db={cat.db} entries={entries} toasts={toasts} />);
    await screen.findByText("Weather");
    fireEvent.contextMenu(line(), { clientX: 10, clientY: 10 });
    fireEvent.click(await screen.findByRole("menuitem", { name: "Delete release" }));
    await waitFor(() => expect(toasts).toEqual([expect.stringMatching(/^Couldn't save the release — .*locked$/)]));
    await waitFor(async () => expect(await linksOf(id)).toEqual(["1:t1", "2:t2(QZ2)", "3:t3"]));
    expect(entries).toEqual([]);
    expect(within(line()).getByText("3")).toBeTruthy();
  });

  it("removes a track and undoes it back to its place with its own ISRC", async () => {
    const id = await furnish();
    const entries: Entry[] = [];
    render(<Harness db={cat.db} entries={entries} toasts={[]} />);
    fireEvent.click(await screen.findByText("Weather"));
    const item = await screen.findByRole("button", { name: "2. Snow — open the track" });
    fireEvent.contextMenu(item, { clientX: 10, clientY: 10 });
    fireEvent.click(await screen.findByRole("menuitem", { name: "Remove from release" }));
    await waitFor(async () => expect(await linksOf(id)).toEqual(["1:t1", "2:t3"]));
    expect(entries[0].msg).toBe("“Snow” removed from “Weather”");
    await act(async () => void (await entries[0].undo()));
    expect(await linksOf(id)).toEqual(["1:t1", "2:t2(QZ2)", "3:t3"]);
  });

  it("picks a kind by hand and goes back to the automatic one", async () => {
    const id = await furnish();
    render(<Harness db={cat.db} entries={[]} toasts={[]} />);
    fireEvent.click(await screen.findByText("Weather"));
    fireEvent.click(await screen.findByTitle("Type follows the tracks — click to change"));
    const dialog = await screen.findByRole("dialog", { name: "Release type" });
    expect(within(dialog).getByText("Automatic (Single)")).toBeTruthy();
    fireEvent.click(within(dialog).getByText("EP"));
    await waitFor(async () => expect((await cat.db.select("SELECT kind, kind_manual FROM releases WHERE id = ?", [id]))[0]).toEqual({ kind: "ep", kind_manual: 1 }));
    fireEvent.click(await screen.findByTitle("Type picked by hand — click to change"));
    fireEvent.click(within(await screen.findByRole("dialog", { name: "Release type" })).getByText("Automatic (Single)"));
    await waitFor(async () => expect((await cat.db.select("SELECT kind_manual FROM releases WHERE id = ?", [id]))[0]).toEqual({ kind_manual: 0 }));
  });

  it("edits the UPC: Escape keeps the stored value, Enter saves the trimmed text", async () => {
    const id = await furnish();
    render(<Harness db={cat.db} entries={[]} toasts={[]} />);
    fireEvent.click(await screen.findByText("Weather"));
    fireEvent.click(await screen.findByRole("button", { name: "Add UPC" }));
    let box = screen.getByRole("textbox", { name: "UPC" });
    fireEvent.change(box, { target: { value: "123" } });
    fireEvent.keyDown(box, { key: "Escape" });
    fireEvent.click(await screen.findByRole("button", { name: "Add UPC" }));
    box = screen.getByRole("textbox", { name: "UPC" });
    fireEvent.change(box, { target: { value: "  0042  " } });
    fireEvent.keyDown(box, { key: "Enter" });
    await screen.findByRole("button", { name: "UPC: 0042 — edit" });
    expect((await cat.db.select("SELECT upc FROM releases WHERE id = ?", [id]))[0]).toEqual({ upc: "0042" });
  });

  it("shows a requested release even when a chip would hide it", async () => {
    await furnish();
    await insertRow(cat.db, "platforms", { id: "p1", name: "Bandcamp" });
    const other = await createRelease(cat.db, "Other");
    await cat.db.execute("UPDATE releases SET released_by = 'p1' WHERE id = ?", [other]);
    const { rerender } = render(<Harness db={cat.db} entries={[]} toasts={[]} />);
    fireEvent.click(await screen.findByRole("button", { name: /^Bandcamp/ }));
    await waitFor(() => expect(screen.queryByText("Weather")).toBeNull());
    const id = (await cat.db.select<{ id: string }>("SELECT id FROM releases WHERE title = 'Weather'"))[0].id;
    rerender(<Harness db={cat.db} entries={[]} toasts={[]} focus={id} />);
    await screen.findByText("Weather");
    expect(document.querySelector(`[data-release-id="${id}"]`)?.classList.contains("is-open")).toBe(true);
  });
});
