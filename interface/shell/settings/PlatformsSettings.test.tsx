// The Platforms tab driven as a user would, against the real bridge and schema steps.
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { insertGroup, insertPlatform, insertStatus, insertTrack, linkPlatform, tableSet } from "../../testing/platformFixtures";
import { insertRow, recordingDb, useTestCatalog } from "../../testing/testCatalog";
import type { UndoAction, UndoEntry } from "../../catalogue/changes";
import type { Database } from "../host";
import { PlatformsSettings, type ConfirmQuestion } from "./PlatformsSettings";

const cat = useTestCatalog();

interface Pushed extends UndoEntry {
  kind?: string;
}

function renderTab(db: Database, answer = true) {
  const flashes: string[] = [];
  const pushed: Pushed[] = [];
  const questions: ConfirmQuestion[] = [];
  const onChanged = vi.fn();
  const view = render(
    <PlatformsSettings
      db={db}
      onChanged={onChanged}
      onFlash={(text) => flashes.push(text)}
      onScheduleUndo={(msg: string, undo: UndoAction, kind?: string, options?: { redo?: UndoAction }) =>
        pushed.push({ msg, undo, redo: options?.redo, kind })
      }
      askConfirm={async (q) => {
        questions.push(q);
        return answer;
      }}
    />,
  );
  return { ...view, flashes, pushed, questions, onChanged };
}

const writes = (db: ReturnType<typeof recordingDb>) => db.statements.filter((s) => !/^\s*SELECT/i.test(s));
const platformNames = async (db: Database) =>
  (await db.select<{ name: string }>("SELECT name FROM platforms ORDER BY name")).map((r) => r.name);

describe("PlatformsSettings", () => {
  it("shows groups with their counts and platforms, hidden ones marked, and no Delete group for the only group", async () => {
    await insertPlatform(cat.db, { id: "p1", name: "Pond5", code: "P5", sortOrder: 0 });
    await insertPlatform(cat.db, { id: "p2", name: "Artlist", sortOrder: 1, hidden: true });
    await insertPlatform(cat.db, { id: "lost", name: "Lost", groupId: "gone", sortOrder: 2 });
    renderTab(cat.db);
    expect(await screen.findByRole("textbox", { name: "Rename Platforms" })).toHaveProperty("value", "Platforms");
    expect(screen.getByText("3 platforms")).toBeTruthy();
    expect(screen.getAllByRole("textbox", { name: /^Name of / }).map((e) => (e as HTMLInputElement).value)).toEqual([
      "Pond5",
      "Artlist",
      "Lost",
    ]);
    expect(screen.getByRole("button", { name: "Show platform" }).getAttribute("title")).toBe("Show — puts it back in your lists");
    expect(screen.getAllByRole("button", { name: "Hide platform" })).toHaveLength(2);
    expect(screen.getAllByText("hidden")).toHaveLength(1);
    expect(screen.queryByRole("button", { name: "Delete group" })).toBeNull();
  });

  it("renames on Enter and on leaving, only when the trimmed text changed; Escape puts the stored text back", async () => {
    const user = userEvent.setup();
    const db = recordingDb(cat.db);
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    const { onChanged } = renderTab(db);
    const field = (await screen.findByRole("textbox", { name: "Name of Pond5" })) as HTMLInputElement;

    // Unchanged after trimming, or emptied: nothing is written and the stored text shows.
    await user.clear(field);
    await user.type(field, "  Pond5  {Enter}");
    await user.clear(field);
    await user.type(field, "   ");
    await user.tab();
    expect(field.value).toBe("Pond5");
    expect(writes(db)).toEqual([]);

    // Escape: the stored text comes back and leaving the field saves nothing.
    await user.click(field);
    await user.type(field, " extra{Escape}");
    expect(field.value).toBe("Pond5");
    await user.tab();
    expect(writes(db)).toEqual([]);

    await user.clear(field);
    await user.type(field, " Pond 5 {Enter}");
    await screen.findByRole("textbox", { name: "Name of Pond 5" });
    expect(await platformNames(cat.db)).toEqual(["Pond 5"]);
    expect(onChanged).toHaveBeenCalledTimes(1);

    const renamed = screen.getByRole("textbox", { name: "Name of Pond 5" });
    await user.clear(renamed);
    await user.type(renamed, "Pond Five");
    await user.tab();
    await screen.findByRole("textbox", { name: "Name of Pond Five" });
    expect(await platformNames(cat.db)).toEqual(["Pond Five"]);
    expect(writes(db)).toHaveLength(2);
  });

  it("refuses a name another platform has, with the database's error, and shows the stored name again", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5", sortOrder: 0 });
    await insertPlatform(cat.db, { id: "p2", name: "Artlist", sortOrder: 1 });
    const { flashes, onChanged } = renderTab(cat.db);
    const field = (await screen.findByRole("textbox", { name: "Name of Artlist" })) as HTMLInputElement;
    await user.clear(field);
    await user.type(field, "Pond5{Enter}");
    await waitFor(() => expect(flashes).toHaveLength(1));
    expect(flashes[0]).toMatch(/^Couldn’t rename that platform: .*UNIQUE constraint failed: platforms\.name/);
    await waitFor(() => expect(field.value).toBe("Artlist"));
    expect(onChanged).not.toHaveBeenCalled();
  });

  it("upper-cases codes while typing, at most four characters; an emptied code shows the stored one", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5", code: "P5" });
    renderTab(cat.db);
    const code = (await screen.findByRole("textbox", { name: "Code for Pond5" })) as HTMLInputElement;
    expect(code.title).toBe("Short code shown in the Library matrix header");
    await user.clear(code);
    await user.tab();
    expect(code.value).toBe("P5");
    await user.clear(code);
    await user.type(code, "pond5{Enter}");
    expect(code.value).toBe("POND");
    await waitFor(async () =>
      expect(await cat.db.select("SELECT code FROM platforms")).toEqual([{ code: "POND" }]),
    );
  });

  it("adds a platform on Enter with its notice; Escape and an empty field add nothing", async () => {
    const user = userEvent.setup();
    const { flashes } = renderTab(cat.db);
    await user.click(await screen.findByRole("button", { name: "Add platform" }));
    await user.type(screen.getByRole("textbox", { name: "New platform name" }), "Bandcamp{Escape}");
    expect(screen.queryByRole("textbox", { name: "New platform name" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Add platform" }));
    await user.tab();
    expect(screen.queryByRole("textbox", { name: "New platform name" })).toBeNull();
    expect(await platformNames(cat.db)).toEqual([]);

    await user.click(screen.getByRole("button", { name: "Add platform" }));
    const field = screen.getByRole("textbox", { name: "New platform name" });
    expect(field.getAttribute("placeholder")).toBe("Platform name…");
    await user.type(field, "  Bandcamp {Enter}");
    await screen.findByRole("textbox", { name: "Name of Bandcamp" });
    expect(flashes).toEqual(["“Bandcamp” added — in Full Catalog. Add it to a list to track it there."]);
    expect(await cat.db.select("SELECT name, code, sort_order, group_id, hidden FROM platforms")).toEqual([
      { name: "Bandcamp", code: "BAN", sort_order: 0, group_id: "default-group", hidden: 0 },
    ]);
  });

  it("adds a group when leaving its field with text; then offers Delete group", async () => {
    const user = userEvent.setup();
    renderTab(cat.db);
    await user.click(await screen.findByRole("button", { name: "New group" }));
    await user.type(screen.getByRole("textbox", { name: "New group name" }), "Rights");
    await user.tab();
    expect(await screen.findByRole("textbox", { name: "Rename Rights" })).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Delete group" })).toHaveLength(2);
    expect(screen.getAllByText("0 platforms")).toHaveLength(2);
  });

  it("hides and shows a platform, and collapses a group", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    renderTab(cat.db);
    await user.click(await screen.findByRole("button", { name: "Hide platform" }));
    await screen.findByRole("button", { name: "Show platform" });
    expect(await cat.db.select("SELECT hidden FROM platforms")).toEqual([{ hidden: 1 }]);
    await user.click(screen.getByRole("button", { name: "Show platform" }));
    await screen.findByRole("button", { name: "Hide platform" });
    expect(await cat.db.select("SELECT hidden FROM platforms")).toEqual([{ hidden: 0 }]);

    await user.click(screen.getByRole("button", { name: "Collapse group" }));
    expect(screen.queryByRole("textbox", { name: "Name of Pond5" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Expand group" }));
    expect(screen.getByRole("textbox", { name: "Name of Pond5" })).toBeTruthy();
  });

  it("removes a platform without asking; its destructive undo puts back every row and the releases' publisher", async () => {
    const user = userEvent.setup();
    const db = cat.db;
    await insertPlatform(db, { id: "p1", name: "Pond5", sortOrder: 0 });
    await insertPlatform(db, { id: "p2", name: "Artlist", sortOrder: 1 });
    await linkPlatform(db, "stocks", "p1");
    await linkPlatform(db, "stocks", "p2", 1);
    await insertTrack(db, { id: "t1", listId: "stocks" });
    await insertStatus(db, "t1", "p1", "uploaded", "Night (P5 edit)");
    await insertStatus(db, "t1", "p2", "pending");
    await insertRow(db, "track_title_history", { id: "h1", track_id: "t1", platform_id: "p1", old_title: "Old" });
    await insertRow(db, "releases", { id: "r1", title: "EP", released_by: "p1" });
    await insertRow(db, "releases", { id: "r2", title: "LP", released_by: "p1" });
    const tables = ["platforms", "track_platform_status", "track_title_history", "list_platforms", "releases"];
    const snapshot = async () => Promise.all(tables.map((t) => tableSet(db, t)));
    const before = await snapshot();

    const { pushed, questions, onChanged } = renderTab(db);
    const row = (await screen.findByRole("textbox", { name: "Name of Pond5" })).closest("li")!;
    await user.click(within(row).getByRole("button", { name: "Remove platform" }));
    await waitFor(() => expect(screen.queryByRole("textbox", { name: "Name of Pond5" })).toBeNull());
    expect(questions).toEqual([]);
    expect(await platformNames(db)).toEqual(["Artlist"]);
    expect(await db.select("SELECT id, released_by FROM releases ORDER BY id")).toEqual([
      { id: "r1", released_by: null },
      { id: "r2", released_by: null },
    ]);
    expect(pushed).toHaveLength(1);
    expect(pushed[0].kind).toBe("destructive");
    expect(pushed[0].msg).toBe("Removed “Pond5”. Its statuses went with it, and 2 releases lost “Released by”.");
    expect(onChanged).toHaveBeenCalledTimes(1);

    await act(async () => {
      await pushed[0].undo();
    });
    expect(await snapshot()).toEqual(before);
    expect(await screen.findByRole("textbox", { name: "Name of Pond5" })).toBeTruthy();

    await act(async () => {
      await pushed[0].redo!();
    });
    expect(await platformNames(db)).toEqual(["Artlist"]);
    await act(async () => {
      await pushed[0].undo();
    });
    expect(await snapshot()).toEqual(before);
    expect(onChanged).toHaveBeenCalledTimes(4);
  });

  it("says so when a removed platform published no release", async () => {
    const user = userEvent.setup();
    await insertPlatform(cat.db, { id: "p1", name: "Pond5" });
    const { pushed } = renderTab(cat.db);
    await user.click(await screen.findByRole("button", { name: "Remove platform" }));
    await waitFor(() => expect(pushed).toHaveLength(1));
    expect(pushed[0].msg).toBe("Removed “Pond5”. Its statuses went with it.");
  });

  it("deletes a group after its question; undo brings the group, its platforms and their rows back", async () => {
    const user = userEvent.setup();
    const db = cat.db;
    await insertGroup(db, { id: "g2", name: "Rights", sortOrder: 1 });
    await insertPlatform(db, { id: "keep", name: "Keep" });
    await insertPlatform(db, { id: "bmi", name: "BMI", groupId: "g2", sortOrder: 0 });
    await insertPlatform(db, { id: "ascap", name: "ASCAP", groupId: "g2", sortOrder: 1 });
    await insertTrack(db, { id: "t1", listId: "stocks" });
    await insertStatus(db, "t1", "bmi", "uploaded");
    await insertStatus(db, "t1", "keep", "uploaded");
    await linkPlatform(db, "stocks", "ascap");
    await insertRow(db, "releases", { id: "r1", title: "EP", released_by: "bmi" });
    const tables = ["platform_groups", "platforms", "track_platform_status", "list_platforms", "releases"];
    const snapshot = async () => Promise.all(tables.map((t) => tableSet(db, t)));
    const before = await snapshot();

    const declined = renderTab(db, false);
    const rights = (await screen.findByRole("textbox", { name: "Rename Rights" })).closest("section")!;
    await user.click(within(rights).getByRole("button", { name: "Delete group" }));
    await waitFor(() => expect(declined.questions).toHaveLength(1));
    expect(declined.questions[0]).toEqual({
      title: "Delete group",
      message:
        "Deletes “Rights” and its 2 platforms. Every status marked on them goes too (to keep a platform, drag it into another group first).",
      danger: true,
    });
    expect(await snapshot()).toEqual(before);
    declined.unmount();

    const { pushed } = renderTab(db, true);
    const section = (await screen.findByRole("textbox", { name: "Rename Rights" })).closest("section")!;
    await user.click(within(section).getByRole("button", { name: "Delete group" }));
    await waitFor(() => expect(screen.queryByRole("textbox", { name: "Rename Rights" })).toBeNull());
    expect(await platformNames(db)).toEqual(["Keep"]);
    expect(pushed.map((p) => [p.msg, p.kind])).toEqual([
      ["Removed “Rights” and its 2 platforms. Every status on them went too. 1 release lost “Released by”.", "destructive"],
    ]);
    // Only one group is left: it cannot be deleted.
    expect(screen.queryByRole("button", { name: "Delete group" })).toBeNull();

    await act(async () => {
      await pushed[0].undo();
    });
    expect(await snapshot()).toEqual(before);
    expect(await screen.findByRole("textbox", { name: "Rename Rights" })).toBeTruthy();
    await act(async () => {
      await pushed[0].redo!();
    });
    expect(await platformNames(db)).toEqual(["Keep"]);
  });

  it("asks the short question for an empty group and says it plainly", async () => {
    const user = userEvent.setup();
    await insertGroup(cat.db, { id: "g2", name: "Spare", sortOrder: 1 });
    const { questions, pushed } = renderTab(cat.db);
    const section = (await screen.findByRole("textbox", { name: "Rename Spare" })).closest("section")!;
    await user.click(within(section).getByRole("button", { name: "Delete group" }));
    await waitFor(() => expect(pushed).toHaveLength(1));
    expect(questions[0].message).toBe("Delete “Spare”? It has no platforms in it.");
    expect(pushed[0].msg).toBe("Removed “Spare”.");
  });

  it("renames a group in place, showing a built-in group name translated", async () => {
    const user = userEvent.setup();
    renderTab(cat.db);
    const name = await screen.findByRole("textbox", { name: "Rename Platforms" });
    await user.clear(name);
    await user.type(name, "Stores{Enter}");
    await screen.findByRole("textbox", { name: "Rename Stores" });
    expect(await cat.db.select("SELECT name FROM platform_groups")).toEqual([{ name: "Stores" }]);
  });
});
