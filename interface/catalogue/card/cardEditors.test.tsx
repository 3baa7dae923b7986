import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ContextMenuProvider } from "../menus";
import { loadCustomValues } from "../fields";
import { TagLineEditor } from "./TagLineEditor";
import { tagGraph } from "./tagSuggest";
import { VocabPicker } from "./VocabPicker";
import { commitRoot } from "../../testing/commitBeforeEffects";

afterEach(() => localStorage.removeItem("kt.vocabCustom"));

function tagLine(own: string[], off: string[] = []) {
  const commit = vi.fn();
  const toggle = vi.fn();
  render(
    <TagLineEditor values={{ genre: ["Ambient"], mood: ["Calm"] }} ownTags={own} offWords={off} label="Tags" collapseKey="t1" graph={tagGraph([])} onCommit={commit} onToggle={toggle} />,
  );
  return { commit, toggle, box: screen.getByRole("textbox", { name: "Tags — your own, comma separated" }) as HTMLTextAreaElement };
}

describe("TagLineEditor", () => {
  it("marks a typed word that is already a vocabulary word; pressing the mark removes it with its comma", () => {
    const { commit, box } = tagLine(["pads", "ambient", "warm"]);
    expect(screen.getByText("1 highlighted word is already in the line")).toBeTruthy();
    const mark = document.querySelector("mark.tagline-dup")!;
    expect(mark.textContent).toBe("ambient");
    fireEvent.mouseDown(mark);
    expect(box.value).toBe("pads, warm");
    expect(commit).toHaveBeenCalledWith(["pads", "warm"]);
  });

  it("a vocabulary word left out stays, struck out, and a click puts it back", () => {
    const { toggle } = tagLine([], ["calm"]);
    const word = screen.getByRole("button", { name: "calm" });
    expect(word.querySelector("s")).toBeTruthy();
    expect(word.title).toBe("Left out of the tag line — click to put it back. Comes from mood.");
    fireEvent.click(word);
    expect(toggle).toHaveBeenCalledWith([]);
    fireEvent.click(screen.getByRole("button", { name: "ambient" }));
    expect(toggle).toHaveBeenLastCalledWith(["calm", "ambient"]);
  });

  it("leaving the box commits the parsed words; suggestions show while it has the focus", () => {
    const rows = [];
    for (let t = 0; t < 6; t++) rows.push({ trackId: `a${t}`, tag: "ambient" }, { trackId: `a${t}`, tag: "drone" });
    for (let t = 0; t < 20; t++) rows.push({ trackId: `b${t}`, tag: "rock" });
    const commit = vi.fn();
    render(<TagLineEditor values={{ genre: ["Ambient"] }} ownTags={[]} offWords={[]} label="Tags" collapseKey="t" graph={tagGraph(rows)} onCommit={commit} onToggle={() => {}} />);
    const box = screen.getByRole("textbox", { name: "Tags — your own, comma separated" });
    fireEvent.focus(box);
    const suggestion = screen.getByRole("button", { name: "drone" });
    expect(suggestion.title).toBe("Add “drone” — tracks tagged like this one often carry it");
    fireEvent.click(suggestion);
    expect(commit).toHaveBeenCalledWith(["drone"]);
    fireEvent.change(box, { target: { value: " Dark, dark ,  " } });
    fireEvent.blur(box);
    expect(commit).toHaveBeenLastCalledWith(["dark"]);
  });
});

describe("VocabPicker", () => {
  function picker(values: string[], options: string[]) {
    const change = vi.fn();
    render(
      <ContextMenuProvider>
        <VocabPicker listId="genre" label="Genre" values={values} options={options} onChange={change} onCopy={() => {}} />
      </ContextMenuProvider>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Add genre" }));
    return { change, box: screen.getByRole("textbox", { name: "Add genre from the library" }) };
  }

  it("Enter adds the library's form of a typed value and leaves the library alone", () => {
    const { change, box } = picker([], ["Ambient", "Drone"]);
    fireEvent.change(box, { target: { value: "drone" } });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(change).toHaveBeenCalledWith(["Drone"]);
    expect(loadCustomValues().genre).toBeUndefined();
  });

  it("a new value joins the list's own values and the track", () => {
    const { change, box } = picker(["Drone"], ["Drone"]);
    fireEvent.change(box, { target: { value: "Dungeon synth" } });
    fireEvent.click(screen.getByRole("option", { name: "+ Add “Dungeon synth” to the library" }));
    expect(change).toHaveBeenCalledWith(["Drone", "Dungeon synth"]);
    expect(loadCustomValues().genre).toEqual(["Dungeon synth"]);
  });

  it.each([
    [[], [], "This list is empty — type a value to start it."],
    [["Drone"], ["Drone"], "Everything in this list is already on the track."],
  ])("with nothing to offer: %j of %j", (values, options, text) => {
    picker(values, options);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("a value the track carries only clears the box; Escape closes it", () => {
    const { change, box } = picker(["Drone"], ["Drone"]);
    fireEvent.change(box, { target: { value: "DRONE" } });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(change).not.toHaveBeenCalled();
    expect((box as HTMLInputElement).value).toBe("");
    fireEvent.keyDown(box, { key: "Escape" });
    expect(screen.queryByRole("textbox", { name: "Add genre from the library" })).toBeNull();
  });
});

describe("copyText", () => {
  const clipboard = (write: (t: string) => Promise<void>) => Object.defineProperty(navigator, "clipboard", { value: { writeText: write }, configurable: true });

  it.each<[string, string, ((t: string) => Promise<void>) | null, boolean, string[], string[]]>([
    ["copies the trimmed text", "  Nova  ", null, true, ["Nova"], ["Artist copied"]],
    ["a blank text copies nothing and says nothing", "   ", null, false, [], []],
    ["a refused clipboard says so", "Nova", () => Promise.reject(new Error("denied")), false, [], ["Couldn't copy — clipboard unavailable"]],
  ])("%s", async (_name, text, fail, ok, written, notices) => {
    const { copyText } = await import("./fieldParts");
    const got: string[] = [];
    clipboard(fail ?? (async (t) => void got.push(t)));
    const said: string[] = [];
    expect(await copyText(text, "Artist", (t) => said.push(t))).toBe(ok);
    expect(got).toEqual(written);
    expect(said).toEqual(notices);
  });
});

describe("TagLineEditor and stored tags that change", () => {
  it("keeps a line typed right after the stored tags changed, before the page settled", async () => {
    const commit = vi.fn();
    const line = (own: string[]) => (
      <TagLineEditor values={{ genre: ["Ambient"] }} ownTags={own} offWords={[]} label="Tags" collapseKey="t1" graph={tagGraph([])} onCommit={commit} onToggle={() => {}} />
    );
    const r = commitRoot();
    await r.mount(line(["old"]));
    await r.update(line(["stored"]), () => {
      const box = screen.getByRole("textbox", { name: "Tags — your own, comma separated" });
      fireEvent.change(box, { target: { value: "calm, pads" } });
      fireEvent.blur(box);
    });
    expect(commit).toHaveBeenLastCalledWith(["calm", "pads"]);
  });
});
