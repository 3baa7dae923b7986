import { localDateOf, today, yearOf } from "./dates";

describe("dates", () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each([
    ["Pacific/Kiritimati", "2024-03-02 20:00:00", "2024-03-03"],
    ["America/Los_Angeles", "2024-03-03 05:00:00", "2024-03-02"],
    ["UTC", "2024-03-03 05:00:00", "2024-03-03"],
  ])("in %s the stored UTC moment %s falls on %s", (tz, stored, date) => {
    process.env.TZ = tz;
    expect(localDateOf(stored)).toBe(date);
  });

  it("reads a text with a T as it is, and answers null for what it can't read", () => {
    process.env.TZ = "UTC";
    expect(localDateOf("2024-03-03T23:30:00-02:00")).toBe("2024-03-04");
    expect(localDateOf("")).toBeNull();
    expect(localDateOf(null)).toBeNull();
    expect(localDateOf("soon")).toBeNull();
  });

  it("today is the local calendar date", () => {
    process.env.TZ = "Pacific/Kiritimati";
    expect(today(new Date("2024-12-31T12:00:00Z"))).toBe("2025-01-01");
  });

  it.each([
    ["2024-05-01", 2024],
    ["0000-01-01", null],
    ["abc", null],
    ["", null],
    [null, null],
    ["1999", 1999],
  ])("yearOf(%j) = %j", (date, year) => {
    expect(yearOf(date)).toBe(year);
  });
});
