import { describe, expect, it } from "vitest";
import { addTrack, useTestCatalog } from "../../testing/testCatalog";
import { addTemplateItem, applyTemplate, createTemplate, deleteTemplate, editTemplateItem, loadTemplates, planTemplate, renameTemplate, reorderTemplateItems, restoreTemplate, uniqueTemplateName } from "./templates";
import { addTodo, loadWork } from "./work";

describe("template planning", () => {
  it.each([
    [["Mix"], ["mix", "Master", "master", "Stems"], ["Master", "Stems"], 1],
    [["a", "b"], ["A", "B", "a"], [], 2],
  ])("present %j, items %j", (present, items, add, skipped) => {
    expect(planTemplate(present, items)).toEqual({ add, skipped });
  });
  it("makes names unique in any letter case", () => {
    expect(uniqueTemplateName(["Mix", "mix 2"], " MIX ")).toBe("MIX 3");
    expect(uniqueTemplateName(["Mix"], "Master")).toBe("Master");
  });
});

describe("templates in the catalogue", () => {
  const cat = useTestCatalog();
  it("applies only missing items, stores a clashing name with 2, refuses a taken rename", async () => {
    const track = await addTrack(cat.db, { stage: "in_progress" });
    const id = (await createTemplate(cat.db, "Six", ["one", "two", "three", " ", "four", "five", "six"])) as string;
    await addTodo(cat.db, track, "ONE");
    expect(await applyTemplate(cat.db, track, id)).toEqual({ added: 5, skipped: 1 });
    expect(await applyTemplate(cat.db, track, id)).toEqual({ added: 0, skipped: 6 });
    expect((await loadWork(cat.db, track)).todos).toHaveLength(6);
    const other = (await createTemplate(cat.db, "six", [])) as string;
    const names = (await loadTemplates(cat.db)).map((t) => t.name);
    expect(names).toContain("six 2");
    expect(await renameTemplate(cat.db, other, "SIX")).toBe("taken");
    expect(await applyTemplate(cat.db, track, "gone")).toEqual({ added: 0, skipped: 0 });
  });

  it("a deleted template comes back in its place under a free name; items edit and reorder", async () => {
    const a = (await createTemplate(cat.db, "Alpha", ["x"])) as string;
    const b = (await createTemplate(cat.db, "Beta", ["p", "q"])) as string;
    await createTemplate(cat.db, "Gamma", []);
    const gone = await deleteTemplate(cat.db, b);
    expect(gone?.template.items.map((i) => i.text)).toEqual(["p", "q"]);
    await createTemplate(cat.db, "beta", []);
    expect(await restoreTemplate(cat.db, gone!)).toBe("Beta 2");
    const names = (await loadTemplates(cat.db)).map((t) => t.name);
    expect(names.indexOf("Beta 2")).toBe(names.indexOf("Alpha") + 1);
    const item = (await addTemplateItem(cat.db, a, " y ")) as string;
    await reorderTemplateItems(cat.db, a, [item]);
    await editTemplateItem(cat.db, item, "z");
    expect((await loadTemplates(cat.db)).find((t) => t.id === a)?.items.map((i) => i.text)).toEqual(["z", "x"]);
    expect(await addTemplateItem(cat.db, "missing", "w")).toBeNull();
  });
});
