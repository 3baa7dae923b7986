// The card's Releases section against a real catalogue: adding to a release or a new one,
// the create label for a name that exists, the ISRC row's rules, removing with undo, and a
// release's body closing over 160 ms.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useCallback, useEffect, useState } from "react";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import type { Database } from "../../shell/host";
import { ContextMenuProvider } from "../menus";
import { addToRelease, createRelease, loadReleaseLinks, loadReleases, type Release, type ReleaseLink } from "../releases";
import { TrackReleases } from "./TrackReleases";

const cat = useTestCatalog();

function Harness({ db, isrc, toasts, undos }: { db: Database; isrc: string | null; toasts: string[]; undos: (() => unknown)[] }) {
  const [data, setData] = useState<{ releases: Release[]; links: ReleaseLink[] } | null>(null);
  const reload = useCallback(async () => {
    const [releases, links] = await Promise.all([loadReleases(db), loadReleaseLinks(db)]);
    setData({ releases, links });
  }, [db]);
  useEffect(() => void reload(), [reload]);
  if (!data) return null;
  return (
    <ContextMenuProvider>
      <TrackReleases
        db={db}
        trackId="t1"
        isrc={isrc}
        platforms={[]}
        releases={data.releases}
        links={data.links}
        guard={async (what, write) => {
          try {
            await write();
            return true;
          } catch (e) {
            toasts.push(`Couldn't save ${what} — ${String(e)}`);
            return false;
          }
        }}
        onReleasesChanged={reload}
        onToast={(t) => toasts.push(t)}
        onScheduleUndo={(_msg, undo) => undos.push(undo)}
      />
    </ContextMenuProvider>
  );
}

const linkIsrc = async (releaseId: string) =>
  (await cat.db.select<{ isrc: string | null }>("SELECT isrc FROM release_tracks WHERE release_id = ? AND track_id = 't1'", [releaseId]))[0]?.isrc;

beforeEach(async () => {
  await addTrack(cat.db, { id: "t1", title: "Rain" });
  await addTrack(cat.db, { id: "t2", title: "Snow" });
});

describe("the card's releases", () => {
  it("offers a second release of the same name as such, and says a new one was created", async () => {
    const winter = await createRelease(cat.db, "Winter  Songs");
    await addToRelease(cat.db, winter, ["t2"]);
    const toasts: string[] = [];
    render(<Harness db={cat.db} isrc={null} toasts={toasts} undos={[]} />);
    fireEvent.click(await screen.findByRole("button", { name: "+ Add to release" }));
    const picker = await screen.findByRole("dialog", { name: "Add this track to a release" });
    expect(within(picker).getByText("Album, 1 track")).toBeTruthy();
    fireEvent.change(within(picker).getByRole("textbox"), { target: { value: "winter songs!" } });
    expect(within(picker).getByText("+ New release “winter songs!”")).toBeTruthy();
    fireEvent.change(within(picker).getByRole("textbox"), { target: { value: "WINTER  songs " } });
    // An item matches exactly, so no create row; a name differing in spacing gets the "exists" label.
    expect(within(picker).queryByText(/^\+ New/)).toBeNull();
    fireEvent.change(within(picker).getByRole("textbox"), { target: { value: "Winter Songs" } });
    fireEvent.click(within(picker).getByText("+ New “Winter Songs” (one with this name exists)"));
    await waitFor(() => expect(toasts).toEqual(["Release “Winter Songs” created"]));
    const rows = await cat.db.select<{ title: string }>("SELECT title FROM releases ORDER BY title");
    expect(rows.map((r) => r.title)).toEqual(["Winter  Songs", "Winter Songs"]);
  });

  it("clears the release's own ISRC when it is set to the track's", async () => {
    const id = await createRelease(cat.db, "Single");
    await addToRelease(cat.db, id, ["t1"]);
    render(<Harness db={cat.db} isrc="QZ1" toasts={[]} undos={[]} />);
    fireEvent.click(await screen.findByRole("button", { name: "Single, Album" }));
    expect(screen.getByText("Same as the track")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "+ different ISRC" }));
    const box = screen.getByRole("textbox", { name: "ISRC on this release" });
    fireEvent.change(box, { target: { value: " QZ9 " } });
    fireEvent.blur(box);
    await waitFor(async () => expect(await linkIsrc(id)).toBe("QZ9"));
    const again = await screen.findByRole("textbox", { name: "ISRC on this release" });
    fireEvent.focus(again);
    fireEvent.change(again, { target: { value: "QZ1" } });
    fireEvent.blur(again);
    await waitFor(async () => expect(await linkIsrc(id)).toBeNull());
    await screen.findByText("Same as the track");
  });

  it("removes the track from a release and puts it back in its place on undo", async () => {
    const id = await createRelease(cat.db, "Weather");
    await addToRelease(cat.db, id, ["t2", "t1"]);
    const undos: (() => unknown)[] = [];
    render(<Harness db={cat.db} isrc={null} toasts={[]} undos={undos} />);
    fireEvent.click(await screen.findByRole("button", { name: "Weather, Album" }));
    fireEvent.click(screen.getByRole("button", { name: "Remove this track from Weather" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: "Weather, Album" })).toBeNull());
    await act(async () => void (await undos[0]()));
    await screen.findByRole("button", { name: "Weather, Album" });
    const order = await cat.db.select<{ track_id: string }>("SELECT track_id FROM release_tracks WHERE release_id = ? ORDER BY position", [id]);
    expect(order.map((r) => r.track_id)).toEqual(["t2", "t1"]);
  });
});

describe("a release's body closing", () => {
  const body = () => document.querySelector(".card-release-body");
  const advance = (ms: number) =>
    act(() => {
      vi.advanceTimersByTime(ms);
    });

  async function openRelease() {
    const id = await createRelease(cat.db, "Closing");
    await addToRelease(cat.db, id, ["t1"]);
    render(<Harness db={cat.db} isrc={null} toasts={[]} undos={[]} />);
    const line = await screen.findByRole("button", { name: "Closing, Album" });
    fireEvent.click(line);
    expect(body()?.className).toBe("card-release-body");
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    return line;
  }

  // The closing body is still there `ms` from now, and gone a millisecond later.
  function staysThenGoes(ms: number) {
    advance(ms);
    expect(body()).not.toBeNull();
    advance(1);
    expect(body()).toBeNull();
  }

  afterEach(() => {
    vi.useRealTimers();
    localStorage.removeItem("kt.reduceMotion");
  });

  it("stays while it closes, then goes after 160 ms", async () => {
    const line = await openRelease();
    fireEvent.click(line);
    expect(line.getAttribute("aria-expanded")).toBe("false");
    expect(body()?.className).toBe("card-release-body is-closing");
    staysThenGoes(159);
  });

  it("opened again while it closes, it stays open; closed once more, it gets its full 160 ms", async () => {
    const line = await openRelease();
    fireEvent.click(line);
    advance(100);
    const closingBody = body();
    fireEvent.click(line);
    expect(line.getAttribute("aria-expanded")).toBe("true");
    expect(body()).toBe(closingBody);
    expect(body()?.className).toBe("card-release-body");
    advance(300);
    expect(body()?.className).toBe("card-release-body");

    fireEvent.click(line);
    advance(100);
    fireEvent.click(line);
    fireEvent.click(line);
    // Past the end of the first close's time.
    advance(100);
    expect(body()?.className).toBe("card-release-body is-closing");
    staysThenGoes(59);
  });

  it("goes at once with reduced motion", async () => {
    const line = await openRelease();
    localStorage.setItem("kt.reduceMotion", "1");
    fireEvent.click(line);
    expect(body()).toBeNull();
  });
});
