import { orderedId } from "./orderedId";

const FORM = /^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => vi.restoreAllMocks());

describe("orderedId", () => {
  it.each([
    ["a steady clock", () => 1_766_000_000_000],
    ["a clock that moves on every call", (() => { let t = 1_766_000_000_000; return () => t++; })()],
    ["a clock that goes back", (() => { let t = 1_766_000_000_000; return () => (t -= 3); })()],
  ])("makes distinct ids of the version 7 form, each sorting after the one before, under %s", (_, clock) => {
    vi.spyOn(Date, "now").mockImplementation(clock);
    const ids = Array.from({ length: 10_000 }, () => orderedId());
    expect(ids.filter((id) => !FORM.test(id))).toEqual([]);
    expect(ids.filter((id, i) => i > 0 && !(ids[i - 1] < id))).toEqual([]);
  });

  it("carries the time in its first 48 bits", () => {
    vi.spyOn(Date, "now").mockReturnValue(Date.UTC(2030, 0, 1));
    const id = orderedId();
    expect(Number.parseInt(id.slice(0, 8) + id.slice(9, 13), 16)).toBeGreaterThanOrEqual(Date.UTC(2030, 0, 1));
    expect(Number.parseInt(id.slice(0, 8) + id.slice(9, 13), 16)).toBeLessThan(Date.UTC(2030, 0, 1) + 1000);
  });
});
