import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MovedFoldersBar } from "./MovedFoldersBar";
import type { SearchState } from "./search";

function bar(lost: number, search: SearchState, found = true) {
  const calls = { find: 0, review: [] as unknown[], files: 0, later: 0 };
  const view = render(
    <MovedFoldersBar
      lost={lost}
      search={search}
      onFind={async () => (calls.find++, found)}
      onReview={(s) => void calls.review.push(s)}
      onFindFiles={() => void calls.files++}
      onLater={() => void calls.later++}
    />,
  );
  return { calls, text: () => view.container.textContent, buttons: () => screen.getAllByRole("button").map((b) => b.textContent) };
}

const done = (found: number | null, looked: boolean, names: string[] = []): SearchState => ({ state: "done", names, indexes: [], looked, found, where: "on X" });

describe("the moved folders bar", () => {
  const cases: [string, number, SearchState, string, string[]][] = [
    ["nothing known yet", 1, { state: "idle" }, "The folders of 1 track are not where they were.tunewell can’t open some of its files.", ["Find them", "Later"]],
    ["reading a drive", 3, { state: "running", name: "STICK", files: 1200 }, "Looking on STICK…1,200 audio files read", ["Later"]],
    ["found more than are moved: no more than the moved count", 2, done(3, true, ["STICK"]), "Found the new folders of 2 tracks.Nothing is relinked until you review them.", ["Review", "Later"]],
    ["read the drives and found nothing", 2, done(0, true, ["STICK", "E"]), "The folders of 2 tracks are not where they were.tunewell looked on STICK and E and did not find them.", ["Find them", "Later"]],
    ["a drive cut off", 2, { state: "idle", error: "Couldn’t finish reading “STICK”. Connect the drive and try again." }, "The folders of 2 tracks are not where they were.Couldn’t finish reading “STICK”. Connect the drive and try again.", ["Find them", "Later"]],
  ];
  it.each(cases)("%s", (_name, lost, search, text, buttons) => {
    const b = bar(lost, search);
    expect(b.text()).toBe(text + buttons.join(""));
    expect(b.buttons()).toEqual(buttons);
  });

  it("Find them searches first and asks for a folder only when there is nothing to search or the drives were read", async () => {
    const searching = bar(1, { state: "idle" });
    fireEvent.click(screen.getByRole("button", { name: "Find them" }));
    await waitFor(() => expect(searching.calls.find).toBe(1));
    expect(searching.calls.files).toBe(0);
    searching.calls.find = 0;
    document.body.innerHTML = "";

    const nothing = bar(1, { state: "idle" }, false);
    fireEvent.click(screen.getByRole("button", { name: "Find them" }));
    await waitFor(() => expect(nothing.calls.files).toBe(1));
    document.body.innerHTML = "";

    const looked = bar(1, done(0, true, ["STICK"]));
    fireEvent.click(screen.getByRole("button", { name: "Find them" }));
    expect(looked.calls).toMatchObject({ find: 0, files: 1 });
  });
});
