// Dragging in the Platforms tab with a pointer, on a laid-out page: jsdom draws nothing, so
// each group head and platform row gets a 30 px band in document order.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { insertGroup, insertPlatform } from "../../testing/platformFixtures";
import { failingDb, recordingDb, useTestCatalog } from "../../testing/testCatalog";
import type { Database } from "../host";
import { PlatformsSettings } from "./PlatformsSettings";

const cat = useTestCatalog();

const BAND = 30;
const original = Element.prototype.getBoundingClientRect;
beforeEach(() => {
  Element.prototype.getBoundingClientRect = function (this: Element) {
    const bands = [...document.querySelectorAll(".platform-group-head, .platform-row")];
    const rect = (top: number, bottom: number) =>
      ({ x: 0, y: top, top, left: 0, right: 300, bottom, width: 300, height: bottom - top, toJSON: () => ({}) }) as DOMRect;
    const i = bands.indexOf(this);
    if (i >= 0) return rect(i * BAND, (i + 1) * BAND);
    const inside = bands.filter((b) => this.contains(b)).map((b) => bands.indexOf(b));
    if (inside.length) return rect(Math.min(...inside) * BAND, (Math.max(...inside) + 1) * BAND);
    const holder = bands.find((b) => b.contains(this));
    if (holder) return rect(bands.indexOf(holder) * BAND, (bands.indexOf(holder) + 1) * BAND);
    return rect(0, 0);
  };
});
afterEach(() => {
  Element.prototype.getBoundingClientRect = original;
});

async function arrangement(db: Database) {
  const rows = await db.select<{ g: string; p: string | null }>(
    "SELECT g.id AS g, p.id AS p FROM platform_groups g LEFT JOIN platforms p ON p.group_id = g.id ORDER BY g.sort_order, p.sort_order",
  );
  const out: Record<string, string[]> = {};
  for (const r of rows) {
    out[r.g] ??= [];
    if (r.p) out[r.g].push(r.p);
  }
  return Object.entries(out).map(([g, ps]) => `${g}: ${ps.join(" ")}`.trim()).join(" | ");
}

function render4(db: Database, flashes: string[] = []) {
  render(
    <PlatformsSettings
      db={db}
      onChanged={() => {}}
      onFlash={(text) => flashes.push(text)}
      onScheduleUndo={() => {}}
      askConfirm={async () => true}
    />,
  );
}

async function drag(from: number, to: number, step = 6) {
  const user = userEvent.setup();
  await screen.findByRole("textbox", { name: "Name of c" });
  const handles = [...document.querySelectorAll(".platform-group-head, .platform-row .grip")];
  const handle = handles[from] as HTMLElement;
  await user.pointer([
    { keys: "[MouseLeft>]", target: handle, coords: { clientX: 10, clientY: y(from) } },
    { target: handle, coords: { clientX: 10, clientY: y(from) + Math.sign(y(to) - y(from)) * step } },
    // A platform that changes group is drawn anew, so later moves go to the page.
    { target: document.body, coords: { clientX: 10, clientY: (y(from) + y(to)) / 2 } },
    { target: document.body, coords: { clientX: 10, clientY: y(to) } },
    { keys: "[/MouseLeft]", target: document.body, coords: { clientX: 10, clientY: y(to) } },
  ]);
}

// The middle of band n.
const y = (n: number) => n * BAND + BAND / 2;

describe("dragging in the Platforms tab", () => {
  beforeEach(async () => {
    await insertGroup(cat.db, { id: "g2", sortOrder: 1 });
    await insertPlatform(cat.db, { id: "a", sortOrder: 0 });
    await insertPlatform(cat.db, { id: "b", sortOrder: 1 });
    await insertPlatform(cat.db, { id: "c", groupId: "g2" });
  });

  it.each([
    // Bands: 0 head default-group, 1 a, 2 b, 3 head g2, 4 c. Rows below a platform that
    // leaves its group move up a band, as they would on screen.
    ["a platform onto the next one in its group takes its place", 1, 2, "default-group: b a | g2: c"],
    ["a platform onto another group's platform goes in before it", 4, 1, "default-group: c a b | g2:"],
    ["a platform onto another group's head goes to its end", 4, 0, "default-group: a b c | g2:"],
    ["a platform passing another group's head on its way down stays at its end", 1, 4, "default-group: b | g2: c a"],
    ["a group onto another group takes its place", 3, 0, "g2: c | default-group: a b"],
  ])("%s", async (_name, from, to, expected) => {
    render4(cat.db);
    await drag(from, to);
    await waitFor(async () => expect(await arrangement(cat.db)).toBe(expected));
  });

  it("starts a drag only after the pointer moved 4 px", async () => {
    const db = recordingDb(cat.db);
    render4(db);
    const user = userEvent.setup();
    const grip = (await screen.findAllByTitle("Drag to reorder"))[0];
    await user.pointer([
      { keys: "[MouseLeft>]", target: grip, coords: { clientX: 10, clientY: y(1) } },
      { target: grip, coords: { clientX: 10, clientY: y(1) + 3 } },
      { keys: "[/MouseLeft]", target: grip, coords: { clientX: 10, clientY: y(1) + 3 } },
    ]);
    expect(db.statements.filter((q) => q.startsWith("UPDATE"))).toEqual([]);
    await drag(1, 2);
    await waitFor(() => expect(db.statements.filter((q) => q.startsWith("UPDATE"))).not.toEqual([]));
  });

  it("reads everything again when the order can't be saved", async () => {
    const flashes: string[] = [];
    render4(failingDb(cat.db, (q) => q.startsWith("UPDATE platforms")), flashes);
    await drag(1, 2);
    await waitFor(() => expect(flashes).toEqual(["Couldn’t save that order: stopped at statement 1"]));
    expect(await arrangement(cat.db)).toBe("default-group: a b | g2: c");
    // The notice comes first; the fresh read lands a moment later.
    await waitFor(() =>
      expect(screen.getAllByRole("textbox", { name: /^Name of / }).map((e) => (e as HTMLInputElement).value)).toEqual(["a", "b", "c"]),
    );
  });
});
