import { loadTexts } from "../../shell/texts";
import { copyText } from "./copyText";

beforeAll(() => loadTexts());

// A clipboard that takes items whose text comes later, as the web view's does; `refuse`
// makes it deny every write.
function pendingClipboard(refuse = false) {
  const seen = { text: null as string | null, writes: 0 };
  class Item {
    constructor(readonly parts: Record<string, Promise<Blob>>) {}
  }
  vi.stubGlobal("ClipboardItem", Item);
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: {
      write: async (items: Item[]) => {
        seen.writes++;
        const blob = await items[0].parts["text/plain"];
        if (refuse) throw new Error("NotAllowedError");
        seen.text = await blob.text();
      },
      writeText: async () => {
        throw new Error("not this way");
      },
    },
  });
  return seen;
}

afterEach(() => {
  vi.unstubAllGlobals();
  Reflect.deleteProperty(navigator, "clipboard");
});

describe("copyText", () => {
  it.each([
    ["a text to come, trimmed", Promise.resolve("  report\n"), false, true, "report", ["diagnostics copied"]],
    ["nothing to come copies nothing and says nothing", Promise.resolve(null), false, false, null, []],
    ["a blank text copies nothing", "  \n", false, false, null, []],
    ["a refusing clipboard says so", Promise.resolve("report"), true, false, null, ["Couldn't copy — clipboard unavailable"]],
  ])("%s", async (_, text, refuse, answer, copied, notices) => {
    const seen = pendingClipboard(refuse);
    const said: string[] = [];
    expect(await copyText(text, "diagnostics", (n) => said.push(n))).toBe(answer);
    expect(seen.text).toBe(copied);
    expect(said).toEqual(notices);
  });

  it("asks for the write before the text is there", async () => {
    const seen = pendingClipboard();
    let give: (t: string) => void = () => {};
    const copying = copyText(new Promise<string>((ok) => (give = ok)), "address", () => {});
    expect(seen.writes).toBe(1);
    give("help@example.test");
    expect(await copying).toBe(true);
    expect(seen.text).toBe("help@example.test");
  });
});
