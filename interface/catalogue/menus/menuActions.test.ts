// The menus' own writes against a real catalogue (stdio test host).
import { addList, addPlatform, addTrack, useTestCatalog } from "../../testing/testCatalog";
import { platform } from "../../testing/tableFixtures";
import type { UndoOptions } from "../changes";
import { bulkCheck, copyText, setMany, type ActionDeps } from "./menuActions";

const cat = useTestCatalog();

function deps() {
  const pushed: { msg: string; kind?: string; options?: UndoOptions; undo: () => unknown }[] = [];
  const toasts: string[] = [];
  const d: ActionDeps = {
    db: cat.db,
    onBulkApplied: vi.fn(),
    onChecksPatched: vi.fn(),
    onScheduleUndo: (msg, undo, kind, options) => void pushed.push({ msg, kind, options, undo }),
    onToast: (t) => void toasts.push(t),
    onReload: vi.fn(),
  };
  return { d, pushed, toasts };
}

const statuses = () => cat.db.select<{ status: string }>("SELECT status FROM track_platform_status ORDER BY track_id");

describe("set many", () => {
  it("for one track shows the platform and status and pushes a quiet entry", async () => {
    const p = await addPlatform(cat.db, "Bandcamp");
    const list = await addList(cat.db, "Stocks", [p]);
    const id = await addTrack(cat.db, { list_id: list });
    const { d, pushed, toasts } = deps();
    await setMany(d, { ...platform(p, "Bandcamp") }, [id], "uploaded");
    expect(toasts).toEqual(["Bandcamp: Live."]);
    expect(pushed.map((e) => [e.kind, e.options?.quiet])).toEqual([["routine", true]]);
    await pushed[0].undo();
    expect(await statuses()).toEqual([{ status: "not_marked" }]);
  });

  it("for three tracks pushes a destructive entry with its toast", async () => {
    const p = await addPlatform(cat.db, "Bandcamp");
    const ids = [await addTrack(cat.db), await addTrack(cat.db), await addTrack(cat.db)];
    const { d, pushed, toasts } = deps();
    await setMany(d, platform(p, "Bandcamp"), ids, "pending");
    expect(toasts).toEqual([]);
    expect(pushed.map((e) => [e.msg, e.kind, Boolean(e.options?.quiet)])).toEqual([["Set Review on Bandcamp for 3 tracks.", "destructive", false]]);
    expect(d.onBulkApplied).toHaveBeenCalledWith({ trackIds: ids, platformIds: [p], status: "pending" });
  });

  it("says why it could not save", async () => {
    const p = await addPlatform(cat.db, "Bandcamp");
    const id = await addTrack(cat.db);
    await cat.db.execute("CREATE TRIGGER stop BEFORE INSERT ON track_platform_status BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const { d, pushed, toasts } = deps();
    await setMany(d, platform(p, "Bandcamp"), [id], "pending");
    expect(toasts).toEqual([expect.stringMatching(/^Couldn't save status — .*locked/)]);
    expect(pushed).toEqual([]);
  });
});

describe("bulk check", () => {
  it("marks a check done on the tracks and undo clears it only where it was not", async () => {
    const ids = [await addTrack(cat.db), await addTrack(cat.db)];
    await cat.db.execute("INSERT INTO track_attributes (track_id, list_id, value) VALUES (?, 'ck', '1')", [ids[0]]);
    const { d, pushed } = deps();
    await bulkCheck(d, { id: "ck", name: "Mastered" }, true, ids);
    expect(pushed[0].msg).toBe("Marked “Mastered” done on 2 tracks.");
    expect(d.onChecksPatched).toHaveBeenCalledWith({ trackIds: ids, checkId: "ck", done: true });
    const have = async () => (await cat.db.select<{ track_id: string }>("SELECT track_id FROM track_attributes WHERE list_id = 'ck' ORDER BY track_id")).map((r) => r.track_id);
    expect(await have()).toEqual([...ids].sort());
    await pushed[0].undo();
    expect(await have()).toEqual([ids[0]]);
  });
});

describe("copying", () => {
  it.each([
    ["a value", "  KT-7 ", "KT-7", ["Catalog number copied"]],
    ["an empty value", "   ", null, []],
  ])("%s", async (_name, value, written, notices) => {
    const writeText = vi.fn(async () => {});
    Object.assign(navigator, { clipboard: { writeText } });
    const toasts: string[] = [];
    await copyText((t) => void toasts.push(t), "Catalog number", () => value);
    expect(writeText.mock.calls.map((c) => (c as unknown[])[0])).toEqual(written === null ? [] : [written]);
    expect(toasts).toEqual(notices);
  });

  it("says so when the clipboard is unavailable or the value can't be read", async () => {
    Object.assign(navigator, { clipboard: { writeText: async () => Promise.reject(new Error("denied")) } });
    const toasts: string[] = [];
    await copyText((t) => void toasts.push(t), "Title", () => "Song");
    await copyText((t) => void toasts.push(t), "All tags", () => Promise.reject(new Error("gone")), (e) => `Couldn't copy the tags — ${e}`);
    expect(toasts).toEqual(["Couldn't copy — clipboard unavailable", "Couldn't copy the tags — gone"]);
  });
});
