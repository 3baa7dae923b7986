// The consent prompt and the Usage data block against the real test host and its state file.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { invoke, setTransport } from "../../shell/host";
import { AboutTab } from "../../shell/settings";
import { useTestCatalog } from "../../testing/testCatalog";
import "../diagnostics";
import { UsageConsentPrompt, WHATS_SENT } from "./UsageConsentPrompt";
import { registerUsageDataBlock } from "./UsageDataBlock";
import { setCachedUsageConsent } from "../usage";

const t = useTestCatalog();

beforeEach(() => {
  localStorage.clear();
  setCachedUsageConsent(null);
});

const usageFile = () => path.join(t.fixture.host.dataDir, "usage.json");
const readState = () => JSON.parse(readFileSync(usageFile(), "utf8")) as Record<string, unknown>;
function writeState(state: Record<string, unknown>): void {
  mkdirSync(t.fixture.host.dataDir, { recursive: true });
  writeFileSync(usageFile(), JSON.stringify(state));
}
const button = (name: string) => screen.getByRole("button", { name });

describe("the consent prompt", () => {
  it("takes the focus, swallows Escape and keeps Tab among its buttons", () => {
    const done = vi.fn();
    const behind = vi.fn();
    window.addEventListener("keydown", behind);
    try {
      render(<UsageConsentPrompt done={done} />);
      const dialog = screen.getByRole("dialog", { name: "Help improve tunewell" });
      expect(document.activeElement).toBe(dialog);
      fireEvent.keyDown(window, { key: "Escape" });
      expect(behind).not.toHaveBeenCalled();
      expect(done).not.toHaveBeenCalled();

      const order = ["Don’t send", "Send usage data", "What’s sent"];
      button("What’s sent").focus();
      fireEvent.keyDown(window, { key: "Tab" });
      expect(document.activeElement).toBe(button("Don’t send"));
      fireEvent.keyDown(window, { key: "Tab", shiftKey: true });
      expect(document.activeElement).toBe(button("What’s sent"));
      for (const name of order) {
        fireEvent.keyDown(window, { key: "Tab" });
        expect(document.activeElement).toBe(button(name));
      }
      expect(behind).not.toHaveBeenCalled();
    } finally {
      window.removeEventListener("keydown", behind);
    }
  });

  it("shows what is sent on request", () => {
    render(<UsageConsentPrompt done={() => {}} />);
    const more = button("What’s sent");
    expect(more.getAttribute("aria-expanded")).toBe("false");
    expect(screen.queryByRole("list")).toBeNull();
    fireEvent.click(more);
    expect(more.getAttribute("aria-expanded")).toBe("true");
    expect(within(screen.getByRole("list")).getAllByRole("listitem").map((li) => li.textContent)).toEqual([...WHATS_SENT]);
    expect(screen.getByText(/random number/)).toBeTruthy();
    fireEvent.click(more);
    expect(screen.queryByRole("list")).toBeNull();
  });

  it.each([
    ["Send usage data", true],
    ["Don’t send", false],
  ])("%s saves the answer, then closes", async (name, on) => {
    await invoke("usage_record", { name: "undo", props: {} });
    const done = vi.fn();
    render(<UsageConsentPrompt done={done} />);
    fireEvent.click(button(name));
    expect((button("Don’t send") as HTMLButtonElement).disabled).toBe(true);
    expect((button("Send usage data") as HTMLButtonElement).disabled).toBe(true);
    await waitFor(() => expect(done).toHaveBeenCalledTimes(1));
    const state = readState();
    expect(state.consent).toBe(on);
    expect(state.pending).toEqual([]);
    if (on) {
      expect(state.install_id).toMatch(/^[0-9a-f]{32}$/);
      expect((state.queue as { name: string }[]).map((e) => e.name)).toEqual(["undo"]);
    } else {
      expect(state.install_id).toBeNull();
      expect(state.queue).toEqual([]);
    }
  });
});

describe("the Usage data block", () => {
  beforeAll(() => registerUsageDataBlock());
  function openAbout(onFlash = vi.fn()) {
    render(<AboutTab version="1.3.3" db={t.db} onFlash={onFlash} />);
    return onFlash;
  }
  const usageSwitch = () => screen.getByRole("switch", { name: "Send usage data once a day" });

  it("sits before Support and shows off for an unanswered question", async () => {
    openAbout();
    const headings = screen.getAllByRole("heading", { level: 3 }).map((h) => h.textContent);
    expect(headings.indexOf("Usage data")).toBeLessThan(headings.indexOf("Support"));
    await act(async () => {});
    expect(usageSwitch().getAttribute("aria-checked")).toBe("false");
  });

  it("with reports off the preview says so, without a number", async () => {
    writeState({ consent: false });
    openAbout();
    fireEvent.click(button("Show what’s sent"));
    expect(await screen.findByText("Nothing. Usage data is off.")).toBeTruthy();
    expect(screen.queryByText(/Your number/)).toBeNull();
    expect(screen.queryByRole("button", { name: "New number" })).toBeNull();
    fireEvent.click(button("Hide"));
    expect(screen.queryByText("Nothing. Usage data is off.")).toBeNull();
  });

  it("with reports on previews the report, its number and the queue; a new number empties it", async () => {
    writeState({ consent: true, install_id: "0123456789abcdef0123456789abcdef", queue: [{ day: "2026-01-08", name: "undo", props: {}, n: 2 }] });
    openAbout();
    await waitFor(() => expect(usageSwitch().getAttribute("aria-checked")).toBe("true"));
    fireEvent.click(button("Show what’s sent"));
    const pre = await waitFor(() => {
      const found = document.querySelector("pre.usage-preview");
      if (!found?.textContent?.startsWith("{")) throw new Error("no report yet");
      return found;
    });
    expect(pre.textContent).toContain('\n  "install": "0123456789abcdef0123456789abcdef",');
    expect(pre.textContent).toContain('"name": "undo"');
    expect(screen.getByText("0123456789abcdef0123456789abcdef").tagName).toBe("CODE");
    expect(screen.getByText(/Nothing has been sent yet\./)).toBeTruthy();

    fireEvent.click(button("New number"));
    await waitFor(() => expect(pre.textContent).not.toContain('"name": "undo"'));
    expect(readState().install_id).toMatch(/^[0-9a-f]{32}$/);
    expect(readState().install_id).not.toBe("0123456789abcdef0123456789abcdef");

    fireEvent.click(usageSwitch());
    expect(await screen.findByText("Nothing. Usage data is off.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "New number" })).toBeNull();
    expect(readState()).toMatchObject({ consent: false, install_id: null, queue: [] });
  });

  it("names when the last report went", async () => {
    const when = Math.floor(new Date(2026, 2, 4, 9, 5).getTime() / 1000);
    writeState({ consent: true, install_id: "abc", last_sent: when });
    openAbout();
    fireEvent.click(button("Show what’s sent"));
    expect(await screen.findByText(/Last sent 4 Mar 2026, 09:05\./)).toBeTruthy();
  });

  it.each([
    ["the switch", "usage_set_consent", () => fireEvent.click(usageSwitch()), "Couldn’t save that setting"],
    ["the preview", "usage_batch", () => fireEvent.click(button("Show what’s sent")), "Couldn’t read usage data: the disk is gone"],
    ["New number", "usage_new_id", () => fireEvent.click(button("New number")), "Couldn’t make a new number"],
  ])("%s reports a failure through the notice", async (_, refused, act, flash) => {
    writeState({ consent: true, install_id: "abc" });
    const inner = t.fixture.host.transport();
    const onFlash = openAbout();
    await waitFor(() => expect(usageSwitch().getAttribute("aria-checked")).toBe("true"));
    if (refused === "usage_new_id") {
      fireEvent.click(button("Show what’s sent"));
      await screen.findByRole("button", { name: "New number" });
    }
    const previous = setTransport({
      request: (cmd, args) => (cmd === refused ? Promise.reject(new Error("the disk is gone")) : inner.request(cmd, args)),
    });
    try {
      act();
      await waitFor(() => expect(onFlash).toHaveBeenCalledWith(flash));
      expect(usageSwitch().getAttribute("aria-checked")).toBe("true");
    } finally {
      setTransport(previous);
    }
  });
});
