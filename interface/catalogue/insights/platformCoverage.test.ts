import { describe, expect, it } from "vitest";
import { platformCoverage } from "./platformCoverage";

describe("platform coverage", () => {
  const platforms = [
    { id: "a", name: "A" },
    { id: "b", name: "B" },
    { id: "c", name: "Unused" },
  ];
  const map = { l1: ["a", "b"], l2: ["b"] };
  it("counts listed tracks for their list's platforms and unlisted ones for all", () => {
    const rows = platformCoverage(
      [
        { listId: "l1", statusByPlatform: { a: "uploaded", b: "pending" } },
        { listId: "l2", statusByPlatform: { b: "uploaded" } },
        { listId: "l2", statusByPlatform: { b: "uploaded" } },
        { listId: null, statusByPlatform: { c: "not_uploaded" } },
      ],
      platforms,
      map,
    );
    expect(rows).toEqual([
      { id: "b", name: "B", uploaded: 2, total: 4, pct: 50, val: "2 / 4" },
      { id: "a", name: "A", uploaded: 1, total: 2, pct: 50, val: "1 / 2" },
      { id: "c", name: "Unused", uploaded: 0, total: 1, pct: 0, val: "0 / 1" },
    ]);
  });

  it("a platform no list includes has 0 / 0 without unlisted tracks; ties keep the order", () => {
    const rows = platformCoverage([{ listId: "l2", statusByPlatform: {} }], platforms, map);
    expect(rows.map((r) => [r.id, r.val, r.pct])).toEqual([
      ["a", "0 / 0", 0],
      ["b", "0 / 1", 0],
      ["c", "0 / 0", 0],
    ]);
  });
});
