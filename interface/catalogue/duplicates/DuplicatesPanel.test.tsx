// The duplicates panel over groups made by the real name functions: its sections, the
// selection with its half state, the marks of a kept group that gained a track, the kept
// fold and the ways it closes.
import { fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import type { TrackBrief } from "../lists";
import { DuplicatesPanel, type DuplicatesPanelProps } from "./DuplicatesPanel";
import { duplicateGroups, keepGroups, showGroupsAgain, type KeptStore } from "./duplicateGroups";

type E = { id: string; title: string; stage: string; aliases: Record<string, string>; pastNames: string[] };
const e = (id: string, title: string, more: Partial<E> = {}): E => ({ id, title, stage: "catalog", aliases: {}, pastNames: [], ...more });

const briefs: Record<string, TrackBrief> = {
  a: { id: "a", title: "Rain", listName: "Stocks", listColor: "#3987e5", catalogNo: "7", inProgress: false },
  b: { id: "b", title: "Storm", listName: "Unfiled", inProgress: false },
  c: { id: "c", title: "rain", listName: "Demos", listColor: "#199e70", year: 2024, inProgress: false },
  d: { id: "d", title: "Sun", listName: "Stocks", inProgress: false },
  f: { id: "f", title: "Sun", listName: "Demos", inProgress: false },
};

// The panel with a live kept store, as the main window holds it.
function Harness({ entries, initial = {}, ...rest }: { entries: E[]; initial?: KeptStore } & Partial<DuplicatesPanelProps>) {
  const [kept, setKept] = useState(initial);
  const groups = duplicateGroups(entries);
  return (
    <DuplicatesPanel
      groups={groups}
      kept={kept}
      briefOf={(id) => briefs[id]}
      onOpenTrack={() => {}}
      onKeep={(keys) => setKept((k) => keepGroups(k, keys, groups))}
      onShowAgain={(keys) => setKept((k) => showGroupsAgain(k, keys, groups))}
      onClose={() => {}}
      {...rest}
    />
  );
}

const section = (name: string) => screen.getByRole("region", { name });
const trackTexts = (group: HTMLElement) => within(group).getAllByRole("button").filter((b) => b.classList.contains("dup-track")).map((b) => b.textContent);
const groupOf = (name: string) => screen.getByText(name, { selector: ".dup-group-name span, .dup-group-name" }).closest(".dup-group") as HTMLElement;

describe("the duplicates panel", () => {
  it("names the tracks of a group by brief, with the title when it differs, and keeps two with Keep both", () => {
    const onOpenTrack = vi.fn();
    // Rain is the title of a and a name on a platform of b (written RAIN there): one group, Rain.
    render(<Harness entries={[e("a", "Rain"), e("b", "Storm", { aliases: { p: "RAIN" } }), e("d", "Sun"), e("f", "Sun"), e("x", "Alone")]} onOpenTrack={onOpenTrack} />);
    expect(screen.getByText("Tracks with the same name. Keep the ones you meant to have.")).toBeTruthy();
    const rain = groupOf("Rain");
    expect(trackTexts(rain)).toEqual(["Stocks · #7", "Storm — Unfiled"]);
    expect(within(rain).getByText("2 tracks")).toBeTruthy();
    expect(rain.querySelector(".dup-swatch.is-unfiled")).toBeTruthy();
    fireEvent.click(within(rain).getByRole("button", { name: "Storm — Unfiled" }));
    expect(onOpenTrack).toHaveBeenCalledWith("b");
    const keep = within(rain).getByRole("button", { name: "Keep both" });
    expect(keep.title).toBe("You know about these. The tracks stay as they are.");
    fireEvent.click(keep);
    // Rain moved under Kept (folded, since a new group remains).
    expect(within(section("New duplicates")).queryByText("Rain")).toBeNull();
    expect(within(section("Kept duplicates")).getByRole("button", { name: /Kept.*1.*You know about these/ }).getAttribute("aria-expanded")).toBe("false");
  });

  it("selects all with a half state on the way, keeps the selection, and opens the kept fold when the last new group goes", () => {
    render(<Harness entries={[e("a", "Rain"), e("c", "rain"), e("d", "Sun"), e("f", "Sun")]} />);
    const all = screen.getByRole("checkbox", { name: "Select all new duplicates" }) as HTMLInputElement;
    fireEvent.click(within(groupOf("Rain")).getByRole("checkbox"));
    expect(all.indeterminate).toBe(true);
    expect(all.checked).toBe(false);
    expect(screen.getByRole("button", { name: "Keep 1 selected" })).toBeTruthy();
    fireEvent.click(all);
    expect(all.indeterminate).toBe(false);
    expect(all.checked).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Keep 2 selected" }));
    expect(screen.queryByRole("region", { name: "New duplicates" })).toBeNull();
    expect(screen.queryByRole("button", { name: /Keep \d selected/ })).toBeNull();
    const fold = within(section("Kept duplicates")).getByRole("button", { name: /Kept/ });
    expect(fold.getAttribute("aria-expanded")).toBe("true");
    fireEvent.click(within(groupOf("Sun")).getByRole("button", { name: "Show again" }));
    expect(within(section("New duplicates")).getByText("Sun")).toBeTruthy();
  });

  it("a kept group joined by a third track is new again: the newcomer first, marked new, the others kept before", () => {
    render(<Harness entries={[e("a", "Rain"), e("c", "rain"), e("b", "Storm", { pastNames: ["Rain"] })]} initial={{ rain: ["a", "c"] }} />);
    const rain = groupOf("Rain");
    expect(within(rain).getByRole("button", { name: "Keep all 3" })).toBeTruthy();
    expect(trackTexts(rain)).toEqual(["Storm — Unfilednew", "Stocks · #7kept before", "Demos · 2024kept before"]);
  });

  it("with no groups says every track has its own name and offers no foot", () => {
    render(<Harness entries={[e("a", "Rain"), e("b", "Rain", { stage: "in_progress" })]} onShowAll={() => {}} />);
    expect(screen.getByText("Every track has its own name.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Show all in the catalog" })).toBeNull();
  });

  it("opened on a kept group starts with the fold open and that group highlighted, and takes the focus", () => {
    render(<Harness entries={[e("a", "Rain"), e("c", "rain"), e("d", "Sun"), e("f", "Sun")]} initial={{ sun: ["d", "f"] }} focusKey="sun" />);
    expect(groupOf("Sun").classList.contains("is-focus")).toBe(true);
    expect(document.activeElement).toBe(screen.getByRole("dialog", { name: "Duplicate names" }));
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(document, { key: "Escape" }), 1],
    ["a press outside", () => fireEvent.mouseDown(document.body), 1],
    ["a press on an opener", () => fireEvent.mouseDown(screen.getByText("opener")), 0],
    ["a press inside", () => fireEvent.mouseDown(screen.getByText("Duplicate names")), 0],
  ])("closes on %s only when outside it and its openers", (_n, act, calls) => {
    const onClose = vi.fn();
    render(
      <>
        <button data-dup-opener="">opener</button>
        <Harness entries={[e("a", "Rain"), e("c", "Rain")]} onClose={onClose} />
      </>,
    );
    act();
    expect(onClose).toHaveBeenCalledTimes(calls);
  });

  it("offers the catalogue link only where given", () => {
    const onShowAll = vi.fn();
    const { unmount } = render(<Harness entries={[e("a", "Rain"), e("c", "Rain")]} onShowAll={onShowAll} />);
    fireEvent.click(screen.getByRole("button", { name: "Show all in the catalog" }));
    expect(onShowAll).toHaveBeenCalled();
    unmount();
    render(<Harness entries={[e("a", "Rain"), e("c", "Rain")]} />);
    expect(screen.queryByRole("button", { name: "Show all in the catalog" })).toBeNull();
  });
});
