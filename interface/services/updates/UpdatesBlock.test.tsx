import { readFileSync, chmodSync, writeFileSync, mkdirSync } from "node:fs";
import path from "node:path";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { AboutTab } from "../../shell/settings";
import { loadTexts } from "../../shell/texts";
import { useTestCatalog } from "../../testing/testCatalog";
import { registerUpdateHandler, setConsentPromptOpen, setHeldUpdate, UpdateOffer, type UpdateInfo } from "./index";
import { fakeUpdateHost, type FakeHost } from "./testTransport";

const t = useTestCatalog();
let host: FakeHost;
let flashes: string[];

beforeAll(() => loadTexts());
beforeEach(() => {
  // The preference commands run in the real test host; the check is scripted.
  host = fakeUpdateHost(t.fixture.host.transport());
  host.answers.set("plugin:opener|open_url", null);
  flashes = [];
  window.__TUNEWELL__ = { platform: "linux", updateService: "https://updates.example.test/tw" };
});
afterEach(() => {
  host.restore();
  delete window.__TUNEWELL__;
});

const prefsFile = () => path.join(t.fixture.host.dataDir, "updates.json");
const info = (version: string): UpdateInfo => ({ version, date: null, notes: "" });

async function openAbout(version: string | null = "1.3.3") {
  render(<AboutTab version={version} db={t.db} onFlash={(text) => flashes.push(text)} />);
  await act(async () => {});
}

describe("the Updates block", () => {
  it("shows the version, opens the change log, and reads the switch from the preferences", async () => {
    mkdirSync(path.dirname(prefsFile()), { recursive: true });
    writeFileSync(prefsFile(), JSON.stringify({ auto: false }));
    await openAbout();
    expect(screen.getByRole("heading", { name: "Updates" })).toBeTruthy();
    expect(screen.getByText("You have version 1.3.3.")).toBeTruthy();
    await waitFor(() => expect(screen.getByRole("switch", { name: "Check for updates once a day" }).getAttribute("aria-checked")).toBe("false"));
    fireEvent.click(screen.getByRole("button", { name: "What’s new" }));
    await waitFor(() =>
      expect(host.calls.filter((c) => c.cmd === "plugin:opener|open_url").map((c) => c.args.url)).toEqual([
        "https://updates.example.test/tw/changelog/",
      ]),
    );
  });

  it("shows … until the version is known", async () => {
    await openAbout(null);
    expect(screen.getByText("…")).toBeTruthy();
  });

  it("Check now: a found version opens the dialog even when put off; nothing new; no connection", async () => {
    const shown: string[] = [];
    const unregister = registerUpdateHandler((u) => shown.push(u.version));
    let answer!: (v: unknown) => void;
    host.answers.set("update_check", () => new Promise((r) => (answer = r)));
    await openAbout();
    fireEvent.click(screen.getByRole("button", { name: "Check now" }));
    const busy = screen.getByRole("button", { name: "Checking…" }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    await act(async () => answer(info("1.4.0")));
    expect(screen.getByText("Version 1.4.0 is available.")).toBeTruthy();
    expect(shown).toEqual(["1.4.0"]);

    host.answers.set("update_check", null);
    fireEvent.click(screen.getByRole("button", { name: "Check now" }));
    expect(await screen.findByText("You have the latest version.")).toBeTruthy();

    host.answers.set("update_check", new Error("Could not resolve host: updates.example.test"));
    fireEvent.click(screen.getByRole("button", { name: "Check now" }));
    expect(await screen.findByText("Couldn’t reach updates.example.test. Check your connection and try again.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Check now" })).toBeTruthy();
    unregister();
  });

  it("the switch saves at once, and is put back with a notice when the save fails", async () => {
    await openAbout();
    const sw = () => screen.getByRole("switch", { name: "Check for updates once a day" });
    await waitFor(() => expect(sw().getAttribute("aria-checked")).toBe("true"));
    fireEvent.click(sw());
    expect(sw().getAttribute("aria-checked")).toBe("false");
    await waitFor(() => expect(JSON.parse(readFileSync(prefsFile(), "utf8")).auto).toBe(false));

    chmodSync(prefsFile(), 0o444);
    try {
      fireEvent.click(sw());
      expect(sw().getAttribute("aria-checked")).toBe("true");
      await waitFor(() => expect(flashes).toEqual(["Couldn’t save that setting"]));
      expect(sw().getAttribute("aria-checked")).toBe("false");
    } finally {
      chmodSync(prefsFile(), 0o644);
    }
  });
});

describe("the held update", () => {
  afterEach(() => {
    setHeldUpdate(null);
    setConsentPromptOpen(false);
  });

  it("waits while the consent prompt is open, and closing the dialog lets it go", async () => {
    host.answers.set("plugin:app|version", "1.3.3");
    host.answers.set("set_update_later", null);
    setConsentPromptOpen(true);
    render(<UpdateOffer />);
    act(() => setHeldUpdate(info("1.4.0")));
    expect(screen.queryByRole("dialog")).toBeNull();
    act(() => setConsentPromptOpen(false));
    expect(screen.getByRole("dialog", { name: "Version 1.4.0 is out" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a newer find doesn't replace the dialog while its install runs", async () => {
    host.answers.set("plugin:app|version", "1.3.3");
    host.answers.set("update_install", () => new Promise(() => {}));
    render(<UpdateOffer />);
    act(() => setHeldUpdate(info("1.4.0")));
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    act(() => setHeldUpdate(info("1.5.0")));
    expect(screen.getByRole("dialog", { name: "Version 1.4.0 is out" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Updating…" })).toBeTruthy();
  });
});
