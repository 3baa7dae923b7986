import type { Transport } from "./transport";

// A fresh module graph is a fresh page load: uiLog's count and last line start over.
async function pageLoad(transport: Transport) {
  vi.resetModules();
  const { setTransport } = await import("./transport");
  setTransport(transport);
  const { uiLog } = await import("./uiLog");
  return uiLog;
}

function recorder() {
  const sent: { level: unknown; message: unknown }[] = [];
  const transport: Transport = {
    async request(cmd, args) {
      expect(cmd).toBe("ui_log");
      sent.push({ level: args.level, message: args.message });
      return "null";
    },
  };
  return { sent, transport };
}

describe("uiLog", () => {
  it("sends at most 50 lines per page load", async () => {
    const { sent, transport } = recorder();
    let uiLog = await pageLoad(transport);
    for (let i = 1; i <= 60; i++) uiLog("warn", `line ${i}`);
    expect(sent).toHaveLength(50);
    expect(sent[49]).toEqual({ level: "warn", message: "line 50" });
    uiLog = await pageLoad(transport);
    uiLog("error", "after reload");
    expect(sent).toHaveLength(51);
  });

  it("drops a line equal to the last one sent, not an earlier one", async () => {
    const { sent, transport } = recorder();
    const uiLog = await pageLoad(transport);
    uiLog("error", "boom");
    uiLog("error", "boom");
    expect(sent.map((s) => s.message)).toEqual(["boom"]);
    uiLog("warn", "other");
    uiLog("error", "boom");
    expect(sent.map((s) => s.message)).toEqual(["boom", "other", "boom"]);
  });

  it("counts dropped repeats against nothing", async () => {
    const { sent, transport } = recorder();
    const uiLog = await pageLoad(transport);
    for (let i = 0; i < 100; i++) uiLog("warn", "same");
    for (let i = 1; i <= 49; i++) uiLog("warn", `line ${i}`);
    uiLog("warn", "one too many");
    expect(sent).toHaveLength(50);
  });

  it("never throws, whatever the host does", async () => {
    const failing = await pageLoad({ request: () => Promise.reject(new Error("host gone")) });
    expect(() => failing("error", "x")).not.toThrow();
    const throwing = await pageLoad({
      request: () => {
        throw new Error("no transport");
      },
    });
    expect(() => throwing("error", "y")).not.toThrow();
    await new Promise((r) => setTimeout(r, 0)); // no unhandled rejection surfaces
  });
});
