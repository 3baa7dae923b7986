// The matrix's writes against a real catalogue: a click, a pick and a paint stroke, with the
// patches they report, the undo entries they push, and what undo and redo put back.
import { setCachedUsageConsent } from "../../services/usage";
import type { StatusPatch, Status } from "../statuses";
import { PaintStroke } from "./paintStroke";
import { pickCellStatus, quickToggleCell, writePaintStroke, type StatusWriteContext } from "./tableStatusWrites";
import { addPlatform, addTrack, insertRow, useTestCatalog } from "../../testing/testCatalog";
import { UndoScheduler, type UndoKind, type UndoOptions, makeWriteQueue } from "../changes";

const cat = useTestCatalog();
beforeAll(() => setCachedUsageConsent(false));
afterAll(() => setCachedUsageConsent(null));

const OLD = "2020-01-01 00:00:00";

function context() {
  const notices: string[] = [];
  const toasts: string[] = [];
  const applied: (StatusPatch | undefined)[] = [];
  const touched: string[][] = [];
  const pushed: { msg: string; kind?: UndoKind; options?: UndoOptions }[] = [];
  const scheduler = new UndoScheduler({ queue: makeWriteQueue(), notice: (t) => notices.push(t), recordUsage: () => undefined });
  const ctx: StatusWriteContext = {
    db: cat.db,
    onBulkApplied: (patch) => applied.push(patch),
    onTouchedChanged: (ids) => touched.push(ids),
    onScheduleUndo: (msg, undo, kind, options) => {
      pushed.push({ msg, kind, options });
      scheduler.schedule(msg, undo, kind, options);
    },
    onToast: (t) => toasts.push(t),
  };
  return { ctx, notices, toasts, applied, touched, pushed, scheduler };
}

const cell = async (t: string, p: string) =>
  (await cat.db.select<{ status: string }>("SELECT status FROM track_platform_status WHERE track_id = ? AND platform_id = ?", [t, p]))[0]?.status ?? null;
const touchedAt = async (t: string) => (await cat.db.select<{ v: string | null }>("SELECT touched_at AS v FROM tracks WHERE id = ?", [t]))[0].v;

describe("one cell", () => {
  it("a click on a cell without a row writes Live, reports it, and a quiet undo puts back no row's status and the old touched time", async () => {
    const p = await addPlatform(cat.db, "Pond5");
    const t = await addTrack(cat.db, { title: " Night ", touched_at: OLD });
    const { ctx, applied, pushed, scheduler, notices } = context();
    expect(await quickToggleCell(ctx, { trackId: t, platformId: p, platformName: "Pond5", title: " Night " }, undefined)).toBe(true);
    expect(await cell(t, p)).toBe("uploaded");
    expect(await touchedAt(t)).not.toBe(OLD);
    expect(applied).toEqual([{ trackIds: [t], platformIds: [p], status: "uploaded" }]);
    expect(pushed).toEqual([expect.objectContaining({ msg: "Set Live on Pond5 for “Night”", kind: "routine" })]);
    expect(pushed[0].options?.quiet).toBe(true);
    expect(scheduler.getState().card).toBeNull();

    await scheduler.requestUndo();
    expect(notices).toEqual(["Undone: Set Live on Pond5 for “Night”."]);
    expect(await cell(t, p)).toBe("not_marked");
    expect(await touchedAt(t)).toBe(OLD);
    expect(applied.at(-1)).toEqual({ trackIds: [t], platformIds: [p], status: "not_marked" });

    await scheduler.requestRedo();
    expect(await cell(t, p)).toBe("uploaded");
    expect(await touchedAt(t)).not.toBe(OLD);
    expect(applied.at(-1)).toEqual({ trackIds: [t], platformIds: [p], status: "uploaded" });
  });

  it("a click on Live makes it To upload; unknown names read a platform and a track", async () => {
    const p = await addPlatform(cat.db, "P");
    const t = await addTrack(cat.db, { title: "  " });
    await insertRow(cat.db, "track_platform_status", { id: "s", track_id: t, platform_id: p, status: "uploaded" });
    const { ctx, pushed } = context();
    await quickToggleCell(ctx, { trackId: t, platformId: p }, "uploaded");
    expect(await cell(t, p)).toBe("not_uploaded");
    expect(pushed[0].msg).toBe("Set To upload on a platform for “a track”");
  });

  it("picking the status a cell already has writes but pushes no entry", async () => {
    const p = await addPlatform(cat.db, "P");
    const t = await addTrack(cat.db, { touched_at: OLD });
    await insertRow(cat.db, "track_platform_status", { id: "s", track_id: t, platform_id: p, status: "pending" });
    const { ctx, pushed, applied } = context();
    expect(await pickCellStatus(ctx, { trackId: t, platformId: p }, "pending")).toBe(true);
    expect(pushed).toEqual([]);
    expect(applied).toEqual([{ trackIds: [t], platformIds: [p], status: "pending" }]);
    expect(await touchedAt(t)).toBe(OLD);
  });

  it("a failed click says nothing was changed and asks for a full reload; a failed pick keeps the loaded state", async () => {
    const p = await addPlatform(cat.db, "P");
    const t = await addTrack(cat.db);
    const click = context();
    cat.fixture.failNext(/^UPDATE track_platform_status/, 1, "database is locked");
    expect(await quickToggleCell(click.ctx, { trackId: t, platformId: p }, null)).toBe(false);
    expect(click.toasts).toEqual(["Couldn’t set that status. Nothing was changed."]);
    expect(click.applied).toEqual([undefined]);
    expect(click.pushed).toEqual([]);

    const pick = context();
    cat.fixture.failNext(/^UPDATE track_platform_status/, 1, "database is locked");
    expect(await pickCellStatus(pick.ctx, { trackId: t, platformId: p }, "rejected")).toBe(false);
    expect(pick.toasts).toEqual(["Couldn't save status — database is locked"]);
    expect(pick.applied).toEqual([]);
  });
});

describe("paint strokes", () => {
  async function matrix() {
    const p1 = await addPlatform(cat.db, "One");
    const p2 = await addPlatform(cat.db, "Two");
    const a = await addTrack(cat.db, { touched_at: OLD });
    const b = await addTrack(cat.db, { touched_at: null });
    await insertRow(cat.db, "track_platform_status", { id: "s1", track_id: a, platform_id: p1, status: "pending" });
    await insertRow(cat.db, "track_platform_status", { id: "s2", track_id: b, platform_id: p1, status: "uploaded" });
    await insertRow(cat.db, "track_platform_status", { id: "s3", track_id: b, platform_id: p2, status: "rejected" });
    return { p1, p2, a, b };
  }

  it("a stroke writes every changed cell once, and one undo puts back each cell's own status and touched time", async () => {
    const { p1, p2, a, b } = await matrix();
    const loaded: Record<string, Status | undefined> = { [`${a}${p1}`]: "pending", [`${b}${p1}`]: "uploaded", [`${b}${p2}`]: "rejected" };
    const stroke = new PaintStroke();
    stroke.begin("uploaded");
    const previewed: string[] = [];
    for (const [t, p] of [[a, p1], [b, p1], [b, p2], [a, p1], [a, p2]]) {
      if (stroke.paint(t, p, loaded[`${t}${p}`])) previewed.push(`${t}/${p}`);
    }
    // b on One is already Live; a on One is passed twice but counts once.
    expect(previewed).toEqual([`${a}/${p1}`, `${b}/${p2}`, `${a}/${p2}`]);
    const done = stroke.end(1000)!;
    expect(stroke.swallowsClickAt(1399)).toBe(true);
    expect(stroke.swallowsClickAt(1400)).toBe(false);

    const { ctx, pushed, touched, scheduler, applied } = context();
    expect(await writePaintStroke(ctx, done.cells, done.status)).toBe(true);
    expect([await cell(a, p1), await cell(a, p2), await cell(b, p1), await cell(b, p2)]).toEqual(["uploaded", "uploaded", "uploaded", "uploaded"]);
    expect(touched).toEqual([[a, b]]);
    expect(pushed).toEqual([expect.objectContaining({ msg: "Painted Live on 3 status cells.", kind: "destructive" })]);
    expect(scheduler.getState().card?.total).toBe(12);

    await scheduler.requestUndo();
    expect([await cell(a, p1), await cell(a, p2), await cell(b, p1), await cell(b, p2)]).toEqual(["pending", "not_marked", "uploaded", "rejected"]);
    expect([await touchedAt(a), await touchedAt(b)]).toEqual([OLD, null]);
    // More than one cell: the table re-reads the catalogue after undo.
    expect(applied.at(-1)).toBeUndefined();
    await scheduler.requestRedo();
    expect([await cell(a, p1), await cell(a, p2), await cell(b, p2)]).toEqual(["uploaded", "uploaded", "uploaded"]);
    scheduler.dispose();
  });

  it("a stroke over dots that already have the status writes and pushes nothing", async () => {
    const { p1, b } = await matrix();
    const stroke = new PaintStroke();
    stroke.begin("uploaded");
    expect(stroke.paint(b, p1, "uploaded")).toBe(false);
    expect(stroke.end(0)).toBeNull();
  });

  it("one painted cell reports its own patch after undo; the singular message", async () => {
    const { p2, a } = await matrix();
    const { ctx, pushed, scheduler, applied } = context();
    await writePaintStroke(ctx, [{ trackId: a, platformId: p2 }], "pending");
    expect(pushed[0].msg).toBe("Painted Review on 1 status cell.");
    await scheduler.requestUndo();
    expect(applied.at(-1)).toEqual({ trackIds: [a], platformIds: [p2], status: "not_marked" });
    scheduler.dispose();
  });

  it("a failed stroke logs, says it re-reads the matrix, and asks for a reload", async () => {
    const { p2, a } = await matrix();
    const { ctx, toasts, applied, pushed } = context();
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    cat.fixture.failNext(/^UPDATE track_platform_status/, 1, "disk I/O error");
    expect(await writePaintStroke(ctx, [{ trackId: a, platformId: p2 }], "pending")).toBe(false);
    expect(error).toHaveBeenCalledWith("Paint status change failed:", expect.any(Error));
    expect(toasts).toEqual(["Couldn't paint those statuses. Re-reading the matrix."]);
    expect(applied).toEqual([undefined]);
    expect(pushed).toEqual([]);
    error.mockRestore();
  });
});
