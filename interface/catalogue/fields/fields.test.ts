import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { loadTexts } from "../../shell/texts";
import { onCatalogChange, resetCatalogStoreForTests } from "../store";
import {
  builtinVocabValues,
  deleteTrackField,
  deleteVocabList,
  hasCheckMark,
  loadChecks,
  loadCustomValues,
  loadFavouriteValues,
  loadTrackFields,
  loadVocabLists,
  newCheck,
  newTrackField,
  newVocabList,
  saveChecks,
  saveCustomValues,
  saveFavouriteValues,
  saveTrackFields,
  saveVocabLists,
  valuesInUseOf,
  vocabValues,
} from "./fields";

const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? "null");

function speak(lang: "en" | "ru") {
  localStorage.setItem("kt.lang", lang);
  loadTexts({ dictionary: new Map([["Use case", "Сценарий"], ["Genre", "Жанр"]]) });
}

let notified = 0;
beforeEach(() => {
  localStorage.clear();
  resetCatalogStoreForTests();
  speak("en");
  notified = 0;
  onCatalogChange(() => notified++);
});
afterEach(() => {
  localStorage.clear();
  loadTexts();
});

describe("vocabulary lists", () => {
  it("gives the nine built-ins in order when nothing is stored", () => {
    expect(loadVocabLists().map((l) => [l.id, l.name, l.order, l.enabled, l.builtin])).toEqual([
      ["genre", "Genre", 0, true, true],
      ["subgenre", "Subgenre", 1, true, true],
      ["mood", "Mood", 2, true, true],
      ["theme", "Use case", 3, true, true],
      ["instruments", "Instruments", 4, true, true],
      ["vocals", "Vocals", 5, true, true],
      ["energy", "Energy", 6, true, true],
      ["character", "Character", 7, true, true],
      ["era", "Era", 8, true, true],
    ]);
  });

  it("keeps a custom name in every language and stores the English name when renamed back", () => {
    speak("ru");
    const lists = loadVocabLists();
    expect(lists.find((l) => l.id === "theme")!.name).toBe("Сценарий");
    saveVocabLists(lists.map((l) => (l.id === "theme" ? { ...l, name: "Purpose" } : l)));
    expect(notified).toBe(1);
    speak("en");
    expect(loadVocabLists().find((l) => l.id === "theme")!.name).toBe("Purpose");
    speak("ru");
    expect(loadVocabLists().find((l) => l.id === "theme")!.name).toBe("Purpose");
    saveVocabLists(loadVocabLists().map((l) => (l.id === "theme" ? { ...l, name: "Сценарий" } : l)));
    const theme = stored("kt.vocabLists").find((e: { id: string }) => e.id === "theme");
    expect(theme.name).toBe("Use case");
    speak("en");
    expect(loadVocabLists().find((l) => l.id === "theme")!.name).toBe("Use case");
  });

  it("merges stored entries: stored properties win but id and builtin stay; custom lists follow", () => {
    localStorage.setItem(
      "kt.vocabLists",
      JSON.stringify([
        { id: "mood", builtin: false, enabled: false, order: 10 },
        { id: "c1", name: "Tempo feel", builtin: true, order: 4.5 },
        { name: "no id" },
        "junk",
      ]),
    );
    const lists = loadVocabLists();
    expect(lists.find((l) => l.id === "mood")).toEqual({ id: "mood", name: "Mood", builtin: true, enabled: false, order: 10 });
    expect(lists.find((l) => l.id === "c1")).toEqual({ id: "c1", name: "Tempo feel", builtin: false, enabled: true, order: 4.5 });
    expect(lists.map((l) => l.id)).toEqual(["genre", "subgenre", "theme", "instruments", "c1", "vocals", "energy", "character", "era", "mood"]);
  });

  it.each([["not json"], ["{}"], ["null"]])("reads unreadable storage %j as nothing stored", (raw) => {
    localStorage.setItem("kt.vocabLists", raw);
    expect(loadVocabLists()).toHaveLength(9);
  });

  it("makes a new list after the largest order and deletes one with its values", () => {
    const fresh = newVocabList("Tempo feel");
    expect(fresh).toMatchObject({ name: "Tempo feel", builtin: false, enabled: true, order: 9 });
    expect(fresh.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(newVocabList("x", []).order).toBe(0);
    saveVocabLists([...loadVocabLists(), fresh]);
    saveFavouriteValues({ ...loadFavouriteValues(), [fresh.id]: ["Slow"] });
    saveCustomValues({ [fresh.id]: ["Slow", "Fast"], era: ["Y2K"] });
    deleteVocabList(fresh.id);
    expect(loadVocabLists().map((l) => l.id)).not.toContain(fresh.id);
    expect(stored("kt.vocabFav")[fresh.id]).toBeUndefined();
    expect(stored("kt.vocabCustom")).toEqual({ era: ["Y2K"] });
  });
});

describe("values", () => {
  it("has the built-in values in their numbers", () => {
    expect(Object.fromEntries(Object.entries(builtinVocabValues).map(([id, v]) => [id, v.length]))).toEqual({
      genre: 30, subgenre: 86, mood: 51, theme: 53, instruments: 22, vocals: 6, energy: 4, character: 19, era: 14,
    });
  });

  it("uses default favourites until a list has a stored array", () => {
    localStorage.setItem("kt.vocabFav", JSON.stringify({ mood: ["Dark", 3], energy: "High", c1: [] }));
    const fav = loadFavouriteValues();
    expect(fav.mood).toEqual(["Dark"]);
    expect(fav.energy).toEqual(["Low", "Medium", "High"]);
    expect(fav.c1).toEqual([]);
    expect(fav.genre).toContain("Hip-Hop / Rap");
    expect(loadCustomValues()).toEqual({});
  });

  it("stores favourites and own values as shared settings and notifies", () => {
    saveCustomValues({ era: ["Y2K"] });
    saveFavouriteValues({ era: ["Y2K"] });
    expect(notified).toBe(2);
    expect(loadCustomValues()).toEqual({ era: ["Y2K"] });
    expect(loadFavouriteValues().era).toEqual(["Y2K"]);
  });

  it("offers built-in, own and in-use values once each, sorted", () => {
    expect(vocabValues("energy", ["Medium", "Extreme"], ["high", "Low"])).toEqual(["Extreme", "high", "High", "Low", "Medium", "Very low"]);
    expect(vocabValues("c1", [], ["b", "a", "b"])).toEqual(["a", "b"]);
  });

  it("takes values in use from the track columns or the attributes", () => {
    const metadata = { genre: ["Ambient"], theme: ["Vlog"] };
    const attributes = { era: ["Y2K"], theme: ["wrong"] };
    expect(valuesInUseOf("theme", metadata, attributes)).toEqual(["Vlog"]);
    expect(valuesInUseOf("era", metadata, attributes)).toEqual(["Y2K"]);
    expect(valuesInUseOf("mood", metadata, attributes)).toEqual([]);
  });
});

describe("text fields and checks", () => {
  it("keeps the built-in fields and adds, saves and deletes custom ones", () => {
    expect(loadTrackFields().map((f) => [f.id, f.name, f.order])).toEqual([
      ["description", "Description", 0],
      ["tags", "Tags", 1],
      ["notes", "Notes", 2],
    ]);
    const client = newTrackField("Client");
    expect(client).toMatchObject({ name: "Client", builtin: false, enabled: true, order: 3 });
    saveTrackFields([...loadTrackFields().map((f) => (f.id === "notes" ? { ...f, enabled: false } : f)), client]);
    expect(loadTrackFields().map((f) => [f.id, f.enabled])).toEqual([
      ["description", true],
      ["tags", true],
      ["notes", false],
      [client.id, true],
    ]);
    deleteTrackField(client.id);
    expect(loadTrackFields()).toHaveLength(3);
    expect(notified).toBe(2);
  });

  it("reads checks with defaults and order by position", () => {
    localStorage.setItem(
      "kt.trackChecks",
      JSON.stringify([{ id: "b", name: "Mastered", order: 5 }, { id: "a", name: "Stems", enabled: false }, { id: 3, name: "x" }, { id: "c" }]),
    );
    expect(loadChecks()).toEqual([
      { id: "a", name: "Stems", enabled: false, order: 1 },
      { id: "b", name: "Mastered", enabled: true, order: 5 },
    ]);
    const next = newCheck("Sent");
    expect(next).toMatchObject({ name: "Sent", enabled: true, order: 6 });
    saveChecks([...loadChecks(), next]);
    expect(loadChecks().map((c) => c.name)).toEqual(["Stems", "Mastered", "Sent"]);
    expect(newCheck("First", []).order).toBe(0);
  });

  it.each([
    [{ c1: ["1"] }, true],
    [{ c1: ["0"] }, true],
    [{ c1: [] }, false],
    [{ other: ["1"] }, false],
  ])("hasCheckMark(%j) is %s", (attributes, expected) => {
    expect(hasCheckMark(attributes, "c1")).toBe(expected);
  });
});
