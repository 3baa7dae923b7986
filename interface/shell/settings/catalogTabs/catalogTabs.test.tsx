// The catalogue tabs: adding values, and deleting a check with its undo against the real bridge.
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { saveChecks } from "../../../catalogue/fields";
import { builtinVocabValues } from "../../../catalogue/fields";
import { tracksWithValue, setCheck } from "../../../catalogue/store";
import { addTrack, useTestCatalog } from "../../../testing/testCatalog";
import { ChecksSettings } from "./ChecksSettings";
import { VocabularySettings } from "./VocabularySettings";
import { addFlash, addValues, valueIdentity } from "./vocabValues";

const cat = useTestCatalog();

describe("adding values", () => {
  const subgenre = [...builtinVocabValues.subgenre];
  const genre = [...builtinVocabValues.genre];
  it.each([
    ["Lo-fi hip hop, Trap, trap", "subgenre", subgenre, genre, [], "Not added: “Lo-fi hip hop” is already here as “Lo-Fi Hip Hop”; “Trap” is already here; “trap” is already here as “Trap”."],
    ["House", "subgenre", subgenre, genre, [], "Not added: “House” is already in Genre."],
    ["Chill", "genre", genre, subgenre, [], "Not added: “Chill” is already in Subgenre."],
    ["Гроза, гроза", "mood", [], [], ["Гроза", "гроза"], null],
    ["Rain, , rain!", "mood", [], [], ["Rain"], "Added 1. Not added: “rain!” is already here as “Rain”."],
  ])("%j into %s", (text, list, known, other, added, flash) => {
    const outcome = addValues(text, list, known, other);
    expect(outcome.added).toEqual(added);
    expect(addFlash(outcome)).toBe(flash);
  });

  it("identity keeps Latin letters and digits only", () => {
    expect(valueIdentity("Lo-Fi Hip Hop 2")).toBe("lofihiphop2");
    expect(valueIdentity("Гроза")).toBe("");
  });
});

const tab = { onChanged: vi.fn(), onFlash: vi.fn(), askConfirm: vi.fn(async () => true) };

describe("VocabularySettings", () => {
  it("shows the value search above 12 values only", async () => {
    render(<VocabularySettings db={cat.db} {...tab} dataVersion={0} />);
    const row = (name: string) => [...document.querySelectorAll("li.catalog-tab-row")].find((li) => (li.querySelector("input") as HTMLInputElement).value === name)!;
    fireEvent.click(row("Subgenre").querySelector("button[aria-label='Expand list']")!);
    expect(screen.getByLabelText("Search values")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Search values"), { target: { value: "trap" } });
    expect([...row("Subgenre").querySelectorAll(".vocab-value span")].map((s) => s.textContent)).toEqual(["Trap", "Latin Trap"].filter((v) => builtinVocabValues.subgenre.includes(v)).sort((a, b) => (a === "Trap" ? -1 : b === "Trap" ? 1 : a.localeCompare(b))));
    fireEvent.click(row("Energy").querySelector("button[aria-label='Expand list']")!);
    expect(screen.queryByLabelText("Search values")).toBeNull();
  });
});

describe("ChecksSettings", () => {
  it("deleting a check on three tracks, then undoing, marks those tracks again", async () => {
    const db = cat.db;
    saveChecks([{ id: "mastered", name: "Mastered", enabled: true, order: 0 }]);
    const ids = [await addTrack(db), await addTrack(db), await addTrack(db)];
    await addTrack(db);
    await setCheck(db, ids, "mastered", true);
    const schedule = vi.fn();
    const ask = vi.fn(async (_q: { message: string }) => true);
    render(<ChecksSettings db={db} {...tab} askConfirm={ask} onScheduleUndo={schedule} />);
    fireEvent.click(screen.getByRole("button", { name: "Delete Mastered" }));
    await waitFor(() => expect(schedule).toHaveBeenCalled());
    expect(ask.mock.calls[0][0].message).toBe("Delete “Mastered”? It is marked done on 3 tracks, and those marks go with it.");
    expect(await tracksWithValue(db, "mastered")).toEqual([]);
    expect(screen.queryByText("Mastered")).toBeNull();
    const [msg, undo, kind, options] = schedule.mock.calls[0];
    expect([msg, kind]).toEqual(["Deleted “Mastered”.", "destructive"]);
    await undo();
    expect((await tracksWithValue(db, "mastered")).sort()).toEqual([...ids].sort());
    await options.redo();
    expect(await tracksWithValue(db, "mastered")).toEqual([]);
  });
});
