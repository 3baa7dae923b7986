import { changeColumnVisibility, columnVisibility, loadColumnVisibility, type Visibility } from "../table";
import { ZONE_PREFIX, fieldLayout, layoutOrder } from "../fields";
import { columnPresets, dropOrder, matchingPreset, presetVisibility } from "./columnPresets";

afterEach(() => localStorage.clear());

const shownKeys = (vis: Visibility) => Object.keys(vis).filter((k) => vis[k]);
const preset = (id: string) => columnPresets.find((p) => p.id === id)!;
const enabled = fieldLayout()
  .filter((i) => i.enabled)
  .map((i) => i.key);

describe("a view's columns", () => {
  it("a new list shows Platforms, Codes and every enabled check; BPM brings Key until Key is switched alone", () => {
    expect(shownKeys(columnVisibility({}, "new", ["mix"])).sort()).toEqual(["check:mix", "codes", "platforms"]);
    let stored = changeColumnVisibility({}, "new", [], { bpm: true });
    expect(columnVisibility(stored, "new", []).musicalKey).toBe(true);
    stored = changeColumnVisibility(stored, "new", [], { musicalKey: false });
    stored = changeColumnVisibility(stored, "new", [], { bpm: false });
    stored = changeColumnVisibility(stored, "new", [], { bpm: true });
    expect(columnVisibility(stored, "new", []).musicalKey).toBe(false);
  });

  it("an older entry with isrc on and iswc off shows Codes", () => {
    localStorage.setItem("kt.listVisByList", JSON.stringify({ old: { isrc: true, iswc: false, mood: true } }));
    const stored = loadColumnVisibility();
    expect(stored.old).toEqual({ codes: true, mood: true });
    expect(columnVisibility(stored, "old", []).codes).toBe(true);
  });
});

describe("presets", () => {
  it("each preset turns on its keys and off every other enabled key, and is then the matching one", () => {
    for (const p of columnPresets) {
      const vis = presetVisibility(p, enabled);
      expect(Object.keys(vis)).toEqual(enabled);
      expect(matchingPreset(vis, enabled)?.id).toBe(p.id);
    }
    expect(shownKeys(presetVisibility(preset("distribution"), enabled))).toEqual(["platforms", "versions"]);
  });

  it("the Metadata preset and then Codes switched on shows counts instead of the name", () => {
    let stored = changeColumnVisibility({}, "v", [], presetVisibility(preset("metadata"), enabled));
    expect(matchingPreset(columnVisibility(stored, "v", []), enabled)?.name).toBe("Metadata");
    stored = changeColumnVisibility(stored, "v", [], { codes: true });
    expect(matchingPreset(columnVisibility(stored, "v", []), enabled)).toBeNull();
  });

  it("a new list's defaults match no preset", () => {
    expect(matchingPreset(columnVisibility({}, "new", []), enabled)).toBeNull();
  });
});

describe("dropOrder", () => {
  const isMarker = (k: string) => k.startsWith(ZONE_PREFIX);
  const order = layoutOrder(fieldLayout());
  const zoneOf = (o: readonly string[], key: string) => {
    let zone = "";
    for (const k of o) {
      if (isMarker(k)) zone = k;
      if (k === key) return zone;
    }
    return null;
  };
  const firstIn = (o: readonly string[], zone: string) => o[o.indexOf(zone) + 1];
  const lastIn = (o: readonly string[], zone: string) => {
    const after = o.indexOf(zone);
    let i = after + 1;
    while (i < o.length && !isMarker(o[i])) i++;
    return o[i - 1];
  };

  it("a Metadata field dropped down on the Files marker becomes the first field of Files", () => {
    const next = dropOrder(order, "mood", "zone:files", isMarker)!;
    expect(zoneOf(next, "mood")).toBe("zone:files");
    expect(firstIn(next, "zone:files")).toBe("mood");
  });

  it("a Files field dropped up on that marker becomes the last field of Metadata", () => {
    const next = dropOrder(order, "stems", "zone:files", isMarker)!;
    expect(zoneOf(next, "stems")).toBe("zone:metadata");
    expect(lastIn(next, "zone:metadata")).toBe("stems");
  });

  it("a field dropped on a row takes its place: after it moving down, before it moving up", () => {
    const a = order.indexOf("bpm");
    const b = order.indexOf("mood");
    expect(a).toBeLessThan(b);
    const down = dropOrder(order, "bpm", "mood", isMarker)!;
    expect(down.indexOf("bpm")).toBe(down.indexOf("mood") + 1);
    const up = dropOrder(order, "mood", "bpm", isMarker)!;
    expect(up.indexOf("mood")).toBe(up.indexOf("bpm") - 1);
  });

  it.each<[string, string, string]>([
    ["nothing before the first marker", "mood", order[0]],
    ["a marker never moves", "zone:files", "mood"],
    ["a drop on itself", "mood", "mood"],
  ])("%s", (_n, active, over) => {
    expect(dropOrder(order, active, over, isMarker)).toBeNull();
  });
});
