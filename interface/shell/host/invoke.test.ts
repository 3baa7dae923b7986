// The command layer's answers and refusals as the interface sees them, through the test host.
import { TestHost } from "../../testing/testhost";
import { invoke } from "./invoke";
import { setTransport, type Transport } from "./transport";

let host: TestHost;
let previous: Transport;

beforeAll(() => {
  host = new TestHost();
  previous = setTransport(host.transport());
});

afterAll(async () => {
  setTransport(previous);
  await host.stop();
});

describe("invoke", () => {
  it("resolves with the command's answer", async () => {
    expect(await invoke("fill_request_permission")).toBe(true);
  });

  it.each([
    ["nope", {}, "Command nope not found"],
    ["Fill_request_permission", {}, "Command Fill_request_permission not found"],
    ["fill_request_permission ", {}, "Command fill_request_permission  not found"],
    ["plugin:nosuch|open", {}, "plugin nosuch not found"],
    ["plugin:sql|drop", {}, "Command plugin:sql|drop not allowed by ACL"],
    ["plugin:sql|load", { db: 5 }, "invalid args `db` for command `load`: invalid type: integer `5`, expected a string"],
    ["plugin:sql|load", {}, "invalid args `db` for command `load`: command load missing required key db"],
  ])("rejects %s with the layer's bare sentence", async (cmd, args, sentence) => {
    const error = await invoke(cmd, args).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toBe(sentence);
  });

  it("refuses the host's facilities to a window other than main and side", async () => {
    setTransport(host.transport("third"));
    try {
      await expect(invoke("plugin:sql|load", { db: "sqlite:x.db" })).rejects.toThrow(
        new Error("Command plugin:sql|load not allowed by ACL"),
      );
    } finally {
      setTransport(host.transport("main"));
    }
    setTransport(host.transport("side"));
    try {
      expect(await invoke("plugin:sql|load", { db: "sqlite:side.db" })).toBe("sqlite:side.db");
      // Program commands carry no permission entries.
      setTransport(host.transport("third"));
      expect(await invoke("fill_request_permission")).toBe(true);
    } finally {
      setTransport(host.transport("main"));
    }
  });
});
