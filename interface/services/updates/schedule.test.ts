import { act } from "@testing-library/react";
import {
  isCheckDue,
  isUpdateWanted,
  registerUpdateHandler,
  showUpdate,
  startUpdateChecks,
  type UpdateInfo,
  type UpdatePrefs,
} from "./index";
import { fakeUpdateHost, type FakeHost } from "./testTransport";

const prefs = (p: Partial<UpdatePrefs> = {}): UpdatePrefs => ({ auto: true, last_check: null, later: null, ...p });
const info = (version: string): UpdateInfo => ({ version, date: "2026-03-07", notes: "" });

describe("when a check is due", () => {
  it.each([
    ["off", prefs({ auto: false }), 1_000_000, false],
    ["never checked", prefs(), 1_000_000, true],
    ["86,399 s ago", prefs({ last_check: 1_000_000 }), 1_086_399, false],
    ["86,399.5 s ago", prefs({ last_check: 1_000_000 }), 1_086_399.5, false],
    ["86,400 s ago", prefs({ last_check: 1_000_000 }), 1_086_400, true],
    ["in the future", prefs({ last_check: 2_000_000 }), 1_000_000, false],
  ])("%s", (_what, p, now, due) => {
    expect(isCheckDue(p, now)).toBe(due);
  });

  it("wants an answer unless it is exactly the put-off version", () => {
    expect(isUpdateWanted(null, prefs())).toBe(false);
    expect(isUpdateWanted(info("1.4.0"), prefs())).toBe(true);
    expect(isUpdateWanted(info("1.4.0"), prefs({ later: "1.4.0" }))).toBe(false);
    expect(isUpdateWanted(info("1.4.1"), prefs({ later: "1.4.0" }))).toBe(true);
    expect(isUpdateWanted(info("1.4.0"), prefs({ later: "" }))).toBe(true);
  });
});

describe("the update handler slot", () => {
  it("calls the registered handler; an old unregister leaves a newer handler alone", () => {
    const seen: string[] = [];
    showUpdate(info("0.0.1")); // nothing registered: nothing happens
    const first = registerUpdateHandler((u) => seen.push(`a ${u.version}`));
    const second = registerUpdateHandler((u) => seen.push(`b ${u.version}`));
    first();
    showUpdate(info("1.4.0"));
    second();
    showUpdate(info("1.5.0"));
    expect(seen).toEqual(["b 1.4.0"]);
  });
});

describe("the automatic checks", () => {
  let host: FakeHost;
  let shown: string[];
  let unregister: () => void;
  const checks = () => host.calls.filter((c) => c.cmd === "update_check").length;
  const advance = async (ms: number) => {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(ms);
    });
  };

  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date("2026-03-10T12:00:00Z"));
    host = fakeUpdateHost();
    shown = [];
    unregister = registerUpdateHandler((u) => shown.push(u.version));
  });
  afterEach(() => {
    unregister();
    host.restore();
    vi.useRealTimers();
  });
  const now = () => Math.floor(Date.now() / 1000);

  it("checks 5 s after start however recent the last check, then hourly once a day has passed", async () => {
    host.answers.set("update_prefs", prefs({ last_check: now() - 60 }));
    host.answers.set("update_check", null);
    const stop = startUpdateChecks();
    await advance(4_999);
    expect(checks()).toBe(0);
    await advance(1);
    expect(checks()).toBe(1);
    // A minute-old check: the hourly tick does not check.
    await advance(3_600_000 - 5_000);
    expect(checks()).toBe(1);
    // 86,399 s old at the next tick: still not; 86,400: it checks.
    host.answers.set("update_prefs", prefs({ last_check: now() + 3_600 - 86_399 }));
    await advance(3_600_000);
    expect(checks()).toBe(1);
    host.answers.set("update_prefs", prefs({ last_check: now() + 3_600 - 86_400 }));
    await advance(3_600_000);
    expect(checks()).toBe(2);
    stop();
  });

  it("does nothing at all with automatic checks off", async () => {
    host.answers.set("update_prefs", prefs({ auto: false }));
    const stop = startUpdateChecks();
    await advance(3 * 3_600_000);
    expect(checks()).toBe(0);
    expect(host.calls.filter((c) => c.cmd === "update_prefs").length).toBe(4);
    stop();
  });

  it("shows a found update unless it was put off; a newer one is shown", async () => {
    host.answers.set("update_prefs", prefs({ later: "1.4.0" }));
    host.answers.set("update_check", info("1.4.0"));
    const stop = startUpdateChecks();
    await advance(5_000);
    expect(shown).toEqual([]);
    host.answers.set("update_check", info("1.5.0"));
    await advance(3_600_000);
    expect(shown).toEqual(["1.5.0"]);
    stop();
  });

  it("swallows failures and tries again at the next tick while the last answer is old", async () => {
    host.answers.set("update_prefs", prefs({ last_check: null }));
    host.answers.set("update_check", new Error("Couldn't resolve host"));
    const stop = startUpdateChecks();
    await advance(5_000 + 2 * 3_600_000);
    expect(checks()).toBe(3);
    expect(shown).toEqual([]);
    stop();
  });

  it("stops: no more attempts, and an answer arriving after the stop is not shown", async () => {
    let answer!: (v: unknown) => void;
    host.answers.set("update_prefs", prefs());
    host.answers.set("update_check", () => new Promise((r) => (answer = r)));
    const stop = startUpdateChecks();
    await advance(5_000);
    stop();
    await act(async () => answer(info("2.0.0")));
    await advance(10 * 3_600_000);
    expect(shown).toEqual([]);
    expect(checks()).toBe(1);
  });
});
