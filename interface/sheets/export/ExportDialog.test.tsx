import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { setTransport } from "../../shell/host";
import { ConfirmProvider } from "../../shell/main/index";
import { loadTexts } from "../../shell/texts";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import { addPlatform, addTrack, insertRow } from "../../testing/testCatalog";
import { ExportDialog, type ExportDialogProps } from "./ExportDialog";

let fx: CatalogueFixture;
// What the system's save dialog answers next (the test host has none).
let picked: string | null;
let asked: Record<string, unknown>[];

beforeAll(() => loadTexts());
beforeEach(async () => {
  localStorage.clear();
  fx = await freshCatalogue();
  picked = null;
  asked = [];
  const inner = setTransport({
    request(cmd, args) {
      if (cmd === "plugin:dialog|save") {
        asked.push(args);
        return Promise.resolve(JSON.stringify(picked));
      }
      if (cmd === "usage_record") return Promise.resolve("null");
      return inner.request(cmd, args);
    },
  });
});
afterEach(async () => {
  await fx.stop();
});

function open(over: Partial<ExportDialogProps> = {}) {
  const closed = { count: 0 };
  const notices: string[] = [];
  render(
    <ConfirmProvider>
      <ExportDialog
        db={fx.db}
        lists={[]}
        initialScope="all"
        initialListIds={[]}
        scopeInput={{ viewIds: null, selectionIds: [] }}
        viewLabel={null}
        viewFiltered={false}
        onClose={() => closed.count++}
        onToast={(t) => notices.push(t)}
        {...over}
      />
    </ConfirmProvider>,
  );
  return { closed, notices };
}

const chip = (name: string | RegExp) => screen.findByRole("button", { name });

describe("ExportDialog", () => {
  it("disables the screen and ticked scopes with their hints, and hides Also include without work in progress", async () => {
    await addTrack(fx.db, { stage: "catalog" });
    open();
    expect((await chip("On screen") as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "On screen" })).getAttribute("title")).toBe("Open the catalog to export what it's showing");
    expect((screen.getByRole("button", { name: "Selected" })).getAttribute("title")).toBe("Nothing is ticked in the catalog");
    expect((screen.getByRole("button", { name: "Lists" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByText("Also include")).toBeNull();
    expect((screen.getByRole("button", { name: "Spreadsheet" })).getAttribute("aria-pressed")).toBe("true");
  });

  it("shows Custom once a field leaves a preset", async () => {
    await addPlatform(fx.db, "Pond5");
    await addTrack(fx.db, { stage: "catalog" });
    open();
    fireEvent.click(await chip("Everything"));
    expect((screen.getByRole("button", { name: "Everything" })).getAttribute("aria-pressed")).toBe("true");
    expect((screen.getByRole("button", { name: "Pond5" })).getAttribute("aria-pressed")).toBe("true");
    expect(screen.queryByText("Custom")).toBeNull();
    fireEvent.click(screen.getByRole("switch", { name: "Include Year in the file" }));
    expect(screen.getByText("Custom")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Everything" })).getAttribute("aria-pressed")).toBe("false");
  });

  it("opens stored settings without a deleted platform, and unreadable ones as the defaults", async () => {
    const kept = await addPlatform(fx.db, "Kept");
    await addPlatform(fx.db, "Other");
    await addTrack(fx.db, { stage: "catalog" });
    localStorage.setItem("kt.exportSettings", JSON.stringify({ fields: { platforms: true }, platformIds: ["gone", kept], delimiter: ";", scope: "selection" }));
    open();
    expect((await chip("Kept")).getAttribute("aria-pressed")).toBe("true");
    expect((screen.getByRole("button", { name: "Other" })).getAttribute("aria-pressed")).toBe("false");
    expect((screen.getByRole("button", { name: "Full catalog" })).getAttribute("aria-pressed")).toBe("true");
  });

  it("opens with the defaults when the stored settings are not JSON", async () => {
    await addTrack(fx.db, { stage: "catalog" });
    localStorage.setItem("kt.exportSettings", "{not json");
    open();
    expect((await chip("Spreadsheet")).getAttribute("aria-pressed")).toBe("true");
  });

  it("stays open after a cancelled save, then writes the file and keeps the options without the scope", async () => {
    await addTrack(fx.db, { stage: "catalog", title: "=Hello", catalog_no: "1" });
    await insertRow(fx.db, "lists", { id: "l1", name: "Rock/Pop: 2024" });
    await addTrack(fx.db, { stage: "catalog", title: "In list", list_id: "l1" });
    const { closed, notices } = open({ lists: [{ id: "l1", name: "Rock/Pop: 2024" }], initialScope: "lists", initialListIds: ["l1"] });
    const button = await chip("Export 1 track");
    fireEvent.click(button);
    await waitFor(() => expect(asked.length).toBe(1));
    expect(asked[0].defaultPath).toMatch(/^tunewell-Rock-Pop-2024-\d{4}-\d\d-\d\d\.csv$/);
    expect(asked[0].filters).toEqual([{ name: "CSV", extensions: ["csv"] }]);
    await waitFor(() => expect((screen.getByRole("button", { name: "Export 1 track" }) as HTMLButtonElement).disabled).toBe(false));
    expect(closed.count).toBe(0);
    expect(localStorage.getItem("kt.exportSettings")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Full catalog" }));
    picked = path.join(mkdtempSync(path.join(tmpdir(), "tw-export-")), "out.csv");
    fireEvent.click(screen.getByRole("button", { name: "Export 2 tracks" }));
    await waitFor(() => expect(closed.count).toBe(1));
    expect(notices).toEqual(["Exported 2 tracks to a spreadsheet."]);
    const bytes = readFileSync(picked);
    expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(bytes.toString("utf8")).toContain("\r\n1,'=Hello,");
    const stored = JSON.parse(localStorage.getItem("kt.exportSettings")!);
    expect(Object.keys(stored)).toEqual(["includeInProgress", "fields", "platformIds", "delimiter", "bom", "guard"]);
  });

  it("shows the write's failure and stays open", async () => {
    await addTrack(fx.db, { stage: "catalog" });
    const { closed } = open();
    picked = path.join(tmpdir(), "no-such-folder-tw", "deeper", "out.csv");
    fireEvent.click(await chip("Export 1 track"));
    expect(await screen.findByText(/^Export failed: /)).toBeTruthy();
    expect(closed.count).toBe(0);
    expect(localStorage.getItem("kt.exportSettings")).toBeNull();
  });

  it("asks Leave the export? on Escape only after a change", async () => {
    await addTrack(fx.db, { stage: "catalog" });
    const first = open();
    await chip("Full catalog");
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect(first.closed.count).toBe(1);
    expect(screen.queryByText("Leave the export?")).toBeNull();
  });

  it("asks before leaving once something changed, and Discard closes", async () => {
    await addTrack(fx.db, { stage: "catalog" });
    const { closed } = open();
    fireEvent.click(await chip("Everything"));
    fireEvent.keyDown(screen.getByRole("dialog", { name: "Export to a spreadsheet" }), { key: "Escape" });
    expect(await screen.findByText("Leave the export?")).toBeTruthy();
    expect(closed.count).toBe(0);
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    await waitFor(() => expect(closed.count).toBe(1));
  });

  it("tells a failed read and offers only Close", async () => {
    fx.failNext(/FROM tracks/, 1, "disk I/O error");
    open();
    expect(await screen.findByText("Couldn't read the catalog: disk I/O error")).toBeTruthy();
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["×", "Close"]);
  });
});
