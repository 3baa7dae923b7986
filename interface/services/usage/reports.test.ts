// The daily report against the real test host, whose usage service is an HTTP server of this
// test on 127.0.0.1: what is due, what is sent, and the schedule.
import { createServer, type Server } from "node:http";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { setTransport } from "../../shell/host";
import { addList, addPlatform, addTrack, useTestCatalog } from "../../testing/testCatalog";
import {
  ATTEMPT_EVERY_MS,
  buildUsageSnapshot,
  FIRST_ATTEMPT_MS,
  rememberedDaysUsed,
  resetUsageReportsForTests,
  sendUsageReport,
  startUsageReports,
} from "./reports";
import { rememberedUsageConsent, setCachedUsageConsent } from "./usage";

interface Seen {
  method: string;
  url: string;
  type: string | undefined;
  body: string;
}
let server: Server;
let seen: Seen[] = [];
let status = 204;

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = "";
    req.on("data", (c: Buffer) => (body += c.toString("utf8")));
    req.on("end", () => {
      seen.push({ method: req.method ?? "", url: req.url ?? "", type: req.headers["content-type"], body });
      res.statusCode = status;
      res.end(status === 204 ? undefined : "body");
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const address = server.address();
  if (address === null || typeof address === "string") throw new Error("no port");
  // Read by the test host when it starts (before each test).
  process.env.TUNEWELL_USAGE_SERVICE = `http://127.0.0.1:${address.port}`;
});
afterAll(async () => {
  delete process.env.TUNEWELL_USAGE_SERVICE;
  await new Promise((resolve) => server.close(resolve));
});

const t = useTestCatalog();

beforeEach(() => {
  seen = [];
  status = 204;
  localStorage.clear();
  setCachedUsageConsent(null);
  resetUsageReportsForTests();
});

const usageFile = () => path.join(t.fixture.host.dataDir, "usage.json");
function writeState(state: Record<string, unknown>): void {
  mkdirSync(t.fixture.host.dataDir, { recursive: true });
  writeFileSync(usageFile(), JSON.stringify(state));
}
const readState = () => JSON.parse(readFileSync(usageFile(), "utf8")) as Record<string, unknown>;
const event = (name: string) => ({ day: "2026-01-08", name, props: {}, n: 1 });

describe("the snapshot", () => {
  it("counts the catalogue; setup is done once there is something or it was skipped", async () => {
    // The new catalogue holds its one starting list.
    expect(await buildUsageSnapshot(t.db, 2)).toEqual({ tracks: "0", platforms: 0, lists: 1, days_used_7: 2, setup_done: false });
    localStorage.setItem("kt.setupSkipped", "1");
    expect((await buildUsageSnapshot(t.db, 0)).setup_done).toBe(true);
    localStorage.clear();
    await addPlatform(t.db, "Pond5");
    await addList(t.db, "Main");
    for (let i = 0; i < 76; i++) await addTrack(t.db);
    expect(await buildUsageSnapshot(t.db, 0)).toEqual({ tracks: "76-300", platforms: 1, lists: 2, days_used_7: 0, setup_done: true });
  });
});

describe("sendUsageReport", () => {
  const lastSent = 1_800_000_000;
  const at = (seconds: number) => () => seconds * 1000;

  it.each([
    ["not answered", { consent: null }, at(lastSent), 0],
    ["off", { consent: false }, at(lastSent), 0],
    ["on without an install number", { consent: true, install_id: null }, at(lastSent), 0],
    ["on with an empty install number", { consent: true, install_id: "" }, at(lastSent), 0],
    ["sent 86,399 s ago", { consent: true, install_id: "id", last_sent: lastSent }, at(lastSent + 86_399), 0],
    ["sent 86,400 s ago", { consent: true, install_id: "id", last_sent: lastSent }, at(lastSent + 86_400), 1],
    ["sent in the future", { consent: true, install_id: "id", last_sent: lastSent + 3600 }, at(lastSent + 86_400), 0],
    ["never sent", { consent: true, install_id: "id" }, at(lastSent), 1],
  ])("%s", async (_, state, now, requests) => {
    writeState(state);
    await sendUsageReport(t.db, "1.3.3", now);
    expect(seen.length).toBe(requests);
  });

  it("posts the report as text and, on 204, drops the sent events", async () => {
    writeState({ consent: true, install_id: "id1", queue: [event("undo"), event("redo")], pending: [event("kept")] });
    await sendUsageReport(t.db, "1.3.3");
    expect(seen).toHaveLength(1);
    expect(seen[0]).toMatchObject({ method: "POST", url: "/usage", type: "text/plain" });
    const report = JSON.parse(seen[0].body) as Record<string, unknown>;
    expect(Object.keys(report)).toEqual(["v", "install", "version", "os", "arch", "snapshot", "events"]);
    expect(report).toMatchObject({ v: 1, install: "id1", version: "1.3.3", os: "linux" });
    expect((report.events as unknown[]).length).toBe(2);
    const after = readState();
    expect(after.queue).toEqual([]);
    expect(after.pending).toEqual([event("kept")]);
    expect(typeof after.last_sent).toBe("number");
    expect(rememberedUsageConsent()).toBe(true);
  });

  it("sends an empty queue as no events; a refused report changes nothing and never throws", async () => {
    writeState({ consent: true, install_id: "id1" });
    await sendUsageReport(t.db, "1.3.3");
    expect(JSON.parse(seen[0].body)).toMatchObject({ events: [] });

    writeState({ consent: true, install_id: "id1", queue: [event("undo")] });
    const before = readFileSync(usageFile(), "utf8");
    status = 500;
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await expect(sendUsageReport(t.db, "1.3.3")).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledWith("usage: not sent:", expect.objectContaining({ message: expect.stringMatching(/^127\.0\.0\.1 answered 500 Internal Server Error$/) }));
    warn.mockRestore();
    expect(readFileSync(usageFile(), "utf8")).toBe(before);
  });
});

describe("startUsageReports", () => {
  afterEach(() => vi.useRealTimers());

  // Waits on the real event loop (vi.waitFor would move the fake clock on by itself).
  async function until(check: () => void): Promise<void> {
    for (let i = 0; ; i++) {
      try {
        check();
        return;
      } catch (e) {
        if (i > 2000) throw e;
        await new Promise((r) => setImmediate(r));
      }
    }
  }

  it("notes the start, then tries 10 s after it and every hour after it until stopped", async () => {
    writeState({ consent: true, install_id: "id1" });
    const inner = t.fixture.host.transport();
    const asked: string[] = [];
    const previous = setTransport({ request: (cmd, args) => (asked.push(cmd), inner.request(cmd, args)) });
    vi.useFakeTimers({ toFake: ["setTimeout", "setInterval", "clearTimeout", "clearInterval"] });
    try {
      const stop = startUsageReports(t.db, "1.3.3");
      await until(() => expect(rememberedDaysUsed()).toBe(1));
      expect(asked).toEqual(["usage_opened", "usage_prefs"]);
      vi.advanceTimersByTime(FIRST_ATTEMPT_MS - 1);
      expect(asked.filter((c) => c === "usage_prefs")).toHaveLength(1);
      vi.advanceTimersByTime(1);
      await until(() => expect(seen).toHaveLength(1));
      // The hourly attempts count from the start; a report went out, so they are not due.
      vi.advanceTimersByTime(ATTEMPT_EVERY_MS - FIRST_ATTEMPT_MS);
      await until(() => expect(asked.filter((c) => c === "usage_prefs")).toHaveLength(3));
      stop();
      vi.advanceTimersByTime(ATTEMPT_EVERY_MS * 3);
      await new Promise((r) => setImmediate(r));
      expect(asked.filter((c) => c === "usage_prefs")).toHaveLength(3);
      expect(seen).toHaveLength(1);
    } finally {
      setTransport(previous);
    }
  });
});
