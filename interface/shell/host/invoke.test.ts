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

  it("hands on an answer's text as the host wrote it, whatever the text holds", async () => {
    await invoke("plugin:sql|load", { db: "sqlite:texts.db" });
    // Texts that look like the answer line's own frame, escapes and characters outside the
    // basic plane must come through whole, in the column order the statement gave.
    const tricky = ['},"ok":false,"error":"x"}', '{"id":1,"ok":true,"value":', "line\nbreak \\ \"quoted\"", "é𝄞\u2028", ""];
    const query = tricky.map((_, i) => `? AS c${i}`).join(", ");
    const text = await host.transport().request("plugin:sql|select", { db: "sqlite:texts.db", query: `SELECT ${query}, 1.5 AS n, NULL AS z`, values: tricky });
    expect(Object.keys(JSON.parse(text)[0])).toEqual(["c0", "c1", "c2", "c3", "c4", "n", "z"]);
    expect(JSON.parse(text)).toEqual([{ c0: tricky[0], c1: tricky[1], c2: tricky[2], c3: tricky[3], c4: "", n: 1.5, z: null }]);
    // A refusal still arrives as an Error carrying the sentence, not as an answer.
    await expect(host.transport().request("plugin:sql|select", { db: "sqlite:texts.db", query: "SELECT nope", values: [] })).rejects.toThrow("no such column: nope");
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
