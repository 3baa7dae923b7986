// The report's pure parts: range labels and the text's form.
import { buildUsageReport, countBucket } from "./reports";
import type { UsagePrefs } from "./usage";

describe("countBucket", () => {
  it.each([
    [0, "0"],
    [-3, "0"],
    [1, "1-75"],
    [75, "1-75"],
    [76, "76-300"],
    [300, "76-300"],
    [301, "301-1000"],
    [1000, "301-1000"],
    [1001, "1000+"],
  ])("%d → %s", (n, label) => expect(countBucket(n)).toBe(label));
});

describe("the report", () => {
  const prefs: UsagePrefs = { consent: true, asked_at: "2026-01-01", install_id: "abc", last_sent: null, queued: 1, os: "linux", arch: "x86_64" };

  it("is compact JSON with its keys in order", () => {
    const snapshot = { setup_done: true, days_used_7: 3, lists: 2, platforms: 1, tracks: "1-75" };
    const text = buildUsageReport(prefs, "1.3.3", snapshot, [{ day: "2026-01-08", name: "undo", props: {}, n: 2 }]);
    expect(text).toBe(
      '{"v":1,"install":"abc","version":"1.3.3","os":"linux","arch":"x86_64",' +
        '"snapshot":{"tracks":"1-75","platforms":1,"lists":2,"days_used_7":3,"setup_done":true},' +
        '"events":[{"day":"2026-01-08","name":"undo","props":{},"n":2}]}',
    );
  });

});
