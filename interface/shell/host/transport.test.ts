// The web view's side of the wire, with a stand-in for WebKit's message handler.
import { listen } from "./events";
import { invoke } from "./invoke";
import { setTransport, WebViewTransport, type Transport } from "./transport";

let previous: Transport;
let posted: string[];
let answer: (body: string) => Promise<unknown>;

beforeEach(() => {
  posted = [];
  window.webkit = {
    messageHandlers: {
      host: {
        postMessage: (body: string) => {
          posted.push(body);
          return answer(body);
        },
      },
    },
  };
  previous = setTransport(new WebViewTransport());
});

afterEach(() => {
  setTransport(previous);
  delete window.webkit;
});

describe("web view transport", () => {
  it("posts {cmd, args} as JSON text and parses the answer text in its own key order", async () => {
    answer = async () => '[{"zeta":1,"alpha":2}]';
    const rows = await invoke<Record<string, number>[]>("plugin:sql|select", { db: "sqlite:x.db", values: [1] });
    expect(JSON.parse(posted[0])).toEqual({ cmd: "plugin:sql|select", args: { db: "sqlite:x.db", values: [1] } });
    expect(Object.keys(rows[0])).toEqual(["zeta", "alpha"]);
  });

  it("sends an empty argument object when none is given and reads null answers", async () => {
    answer = async () => "null";
    expect(await invoke("reveal_backups")).toBeNull();
    expect(JSON.parse(posted[0])).toEqual({ cmd: "reveal_backups", args: {} });
  });

  it("rejects with the host's sentence as the Error's message", async () => {
    answer = async () => {
      throw new Error("That folder isn’t there.");
    };
    await expect(invoke("reveal_path", { path: "/x" })).rejects.toThrow(new Error("That folder isn’t there."));
    answer = () => Promise.reject("Folder not found");
    await expect(invoke("reveal_path", { path: "/x" })).rejects.toThrow(new Error("Folder not found"));
  });

  it("rejects when the page has no host to talk to", async () => {
    delete window.webkit;
    await expect(invoke("install_place")).rejects.toThrow(Error);
  });
});

describe("native events", () => {
  it("reach the listeners of their name until they stop listening", () => {
    const heard: unknown[] = [];
    const stop = listen<{ done: number }>("place-index-progress", (e) => heard.push(e.payload.done));
    const other = listen("volumes-changed", () => heard.push("volumes"));
    const dispatch = window.__TUNEWELL_HOST__!.dispatch;
    dispatch({ kind: "event", event: "place-index-progress", payload: { done: 5, root: "/m" } });
    dispatch({ kind: "event", event: "volumes-changed", payload: null });
    stop();
    dispatch({ kind: "event", event: "place-index-progress", payload: { done: 9, root: "/m" } });
    other();
    expect(heard).toEqual([5, "volumes"]);
  });

  it("keep reaching other listeners when one throws", () => {
    const heard: number[] = [];
    const spy = vi.spyOn(console, "error").mockImplementation(() => {});
    const a = listen("spreadsheet-progress", () => {
      throw new Error("broken view");
    });
    const b = listen<{ done: number }>("spreadsheet-progress", (e) => heard.push(e.payload.done));
    window.__TUNEWELL_HOST__!.dispatch({ kind: "event", event: "spreadsheet-progress", payload: { done: 1 } });
    a();
    b();
    spy.mockRestore();
    expect(heard).toEqual([1]);
  });
});
