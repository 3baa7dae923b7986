import { describe, expect, it } from "vitest";
import { compareCatalogNo, compareCatalogNoDirected, incrementCatalogNo } from "./catalogNumbers";

describe("incrementCatalogNo", () => {
  it.each([
    [null, "1"], ["", "1"], ["1", "2"], ["09", "10"], ["99", "100"], ["099", "100"], ["0099", "0100"],
    ["TW-009", "TW-010"], ["A1B2", "A1B3"], ["1.9", "1.10"], ["007x", "008x"], ["2024-15", "2024-16"],
    ["Demo", "1"], ["9".repeat(20), "1" + "0".repeat(20)],
  ])("%s → %s", (label, next) => {
    expect(incrementCatalogNo(label)).toBe(next);
  });
});

describe("compareCatalogNo", () => {
  it("sorts naturally with blanks last", () => {
    const labels = ["", "b1", "a10", "10a", "A2", "10", "2", null, "  "];
    const sorted = [...labels].sort(compareCatalogNo);
    expect(sorted.slice(0, 6)).toEqual(["2", "10", "10a", "A2", "a10", "b1"]);
    expect(sorted.slice(6).every((s) => s == null || s.trim() === "")).toBe(true);
  });

  it("breaks ties by plain code-unit order", () => {
    expect(compareCatalogNo("007", "7")).toBeLessThan(0);
    expect(compareCatalogNo("A", "a")).toBeLessThan(0);
    expect(compareCatalogNo("x", "x")).toBe(0);
  });

  it("keeps blanks last in both directions", () => {
    const labels = ["3", "", "1", null, "2"];
    const desc = [...labels].sort((a, b) => compareCatalogNoDirected(a, b, -1));
    expect(desc.slice(0, 3)).toEqual(["3", "2", "1"]);
    const asc = [...labels].sort((a, b) => compareCatalogNoDirected(a, b, 1));
    expect(asc.slice(0, 3)).toEqual(["1", "2", "3"]);
  });

  it("compares digit runs longer than a machine integer", () => {
    expect(compareCatalogNo("9".repeat(20), "1" + "0".repeat(20))).toBeLessThan(0);
  });
});
