import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { loadTexts } from "../../shell/texts";
import { UpdateDialog, type UpdateInfo } from "./index";
import { fakeUpdateHost, type FakeHost } from "./testTransport";

let host: FakeHost;
let closed: number;

beforeAll(() => loadTexts());
beforeEach(() => {
  host = fakeUpdateHost();
  host.answers.set("plugin:app|version", "1.3.3");
  host.answers.set("set_update_later", null);
  host.answers.set("plugin:opener|open_url", null);
  closed = 0;
  window.__TUNEWELL__ = { platform: "linux", updateService: "https://updates.example.test/tw", downloadPage: "https://example.test/get" };
});
afterEach(() => {
  host.restore();
  delete window.__TUNEWELL__;
});

const update = (p: Partial<UpdateInfo> = {}): UpdateInfo => ({ version: "1.4.0", date: "2026-03-07", notes: "", ...p });
const points = (n: number) => Array.from({ length: n }, (_, i) => `- Change ${i + 1}`).join("\n");

async function open(u: UpdateInfo = update()) {
  const view = render(<UpdateDialog update={u} onClose={() => closed++} />);
  await act(async () => {}); // the installed version's answer
  return view;
}

// An install that stays open until the test ends it.
function pendingInstall(): { fail(text: string): void } {
  let reject!: (e: Error) => void;
  host.answers.set("update_install", () => new Promise((_r, j) => (reject = j)));
  return { fail: (text) => act(() => reject(new Error(text))) };
}

describe("the offer", () => {
  it("is named for the version, takes the focus, and notes the date and the installed version", async () => {
    await open(update({ notes: "Faster.\n- One\nMore words." }));
    const dialog = screen.getByRole("dialog", { name: "Version 1.4.0 is out" });
    expect(document.activeElement).toBe(dialog);
    expect(await screen.findByText("Released 7 March 2026. You have 1.3.3.")).toBeTruthy();
    // Paragraphs come first, whatever their place in the notes.
    const texts = [...dialog.querySelectorAll(".update-notes p, .update-notes li")].map((e) => e.textContent);
    expect(texts).toEqual(["Faster.", "More words.", "One"]);
  });

  it("leaves out what it doesn't know", async () => {
    host.answers.set("plugin:app|version", new Error("no"));
    await open(update({ date: "soon", notes: "" }));
    await waitFor(() => expect(host.calls.some((c) => c.cmd === "plugin:app|version")).toBe(true));
    expect(screen.queryByText(/Released/)).toBeNull();
    expect(screen.queryByText(/You have/)).toBeNull();
    expect(document.querySelector(".update-notes")).toBeNull();
  });

  it.each([
    [6, 6, false],
    [7, 5, true],
  ])("with %d points lists %d", async (n, listed, button) => {
    await open(update({ notes: points(n) }));
    expect(screen.getAllByRole("listitem")).toHaveLength(listed);
    const more = screen.queryByRole("button", { name: `Show all ${n} changes` });
    expect(Boolean(more)).toBe(button);
    if (more) {
      fireEvent.click(more);
      expect(screen.getAllByRole("listitem")).toHaveLength(n);
      expect(screen.queryByRole("button", { name: /Show all/ })).toBeNull();
    }
  });

  it("Later puts the version off and closes; so do Escape and a click outside", async () => {
    const { unmount } = await open();
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(host.calls.filter((c) => c.cmd === "set_update_later").map((c) => c.args)).toEqual([{ version: "1.4.0" }]);
    expect(closed).toBe(1);
    unmount();

    const outer = vi.fn();
    document.addEventListener("keydown", outer);
    const second = await open();
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(closed).toBe(2);
    expect(outer).not.toHaveBeenCalled();
    document.removeEventListener("keydown", outer);
    second.unmount();

    await open();
    fireEvent.mouseDown(document.querySelector(".update-scrim")!);
    expect(closed).toBe(3);
  });
});

describe("installing", () => {
  it("backs up, shows the download with a bar, then installing", async () => {
    pendingInstall();
    await open();
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    expect(screen.getByRole("status").textContent).toBe("Backing up your catalog…");
    expect((screen.getByRole("button", { name: "Updating…" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Later" }) as HTMLButtonElement).disabled).toBe(true);

    act(() => host.send({ kind: "progress", done: 2_500_000, total: 10_000_000 }));
    expect(screen.getByRole("status").textContent).toBe("Downloading… 2.5 MB of 10.0 MB");
    expect((document.querySelector(".update-bar-fill") as HTMLElement).style.width).toBe("25%");
    act(() => host.send({ kind: "progress", done: 12_000_000, total: 10_000_000 }));
    expect((document.querySelector(".update-bar-fill") as HTMLElement).style.width).toBe("100%");

    act(() => host.send({ kind: "installing" }));
    expect(screen.getByRole("status").textContent).toBe("Installing… tunewell will restart by itself.");
    expect(document.querySelector(".update-bar")).toBeNull();

    // Busy: Escape and a click outside do nothing, and Escape reaches nothing else.
    const outer = vi.fn();
    window.addEventListener("keydown", outer);
    fireEvent.keyDown(document.body, { key: "Escape" });
    fireEvent.mouseDown(document.querySelector(".update-scrim")!);
    window.removeEventListener("keydown", outer);
    expect(outer).not.toHaveBeenCalled();
    expect(closed).toBe(0);
    expect(host.calls.some((c) => c.cmd === "set_update_later")).toBe(false);
  });

  it("a download without a length shows the bytes alone and no bar", async () => {
    pendingInstall();
    await open();
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    act(() => host.send({ kind: "progress", done: 1_234_567, total: null }));
    expect(screen.getByRole("status").textContent).toBe("Downloading… 1.2 MB");
    expect(document.querySelector(".update-bar")).toBeNull();
  });

  it("explains an install failure, counts tries, and tries again with the same update", async () => {
    const first = pendingInstall();
    await open();
    await screen.findByText(/You have 1.3.3/);
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    act(() => host.send({ kind: "progress", done: 10, total: 10 }));
    act(() => host.send({ kind: "installing" }));
    first.fail("install: the update’s signature doesn’t match the package");
    await screen.findByRole("heading", { name: "The update didn’t download" });
    expect(screen.getByRole("dialog", { name: "Version 1.4.0 is out" })).toBeTruthy();
    const alert = screen.getByRole("alert");
    expect(alert.textContent).toContain("Nothing was installed.");
    expect(alert.textContent).toContain(
      "Your catalog and tunewell 1.3.3 are as they were. Check your internet connection and try again, or get the new version from the site.",
    );
    expect(alert.textContent).not.toContain("Tried");
    expect(alert.classList.contains("is-data")).toBe(false);

    fireEvent.click(screen.getByRole("button", { name: "Go to the site" }));
    await waitFor(() =>
      expect(host.calls.filter((c) => c.cmd === "plugin:opener|open_url").map((c) => c.args.url)).toEqual(["https://example.test/get"]),
    );
    expect(closed).toBe(0);

    const second = pendingInstall();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(screen.getByRole("status").textContent).toBe("Backing up your catalog…");
    second.fail("No update to install — check again.");
    await screen.findByText("Tried 2 times.");
    expect(host.calls.filter((c) => c.cmd === "update_install")).toHaveLength(2);
  });

  it("a backup failure stops with the data problem box, and Later is offered", async () => {
    host.answers.set("plugin:app|version", new Error("unknown"));
    const attempt = pendingInstall();
    await open();
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    attempt.fail("backup: There is no catalog yet.");
    await screen.findByRole("heading", { name: "Update stopped" });
    const alert = screen.getByRole("alert");
    expect(alert.classList.contains("is-data")).toBe(true);
    expect(alert.textContent).toContain("Your catalog couldn’t be backed up, so nothing was installed.");
    expect(alert.textContent).toContain(
      "Your catalog and tunewell on this computer are as they were. Check there’s free space on the disk, then try again.",
    );
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(closed).toBe(1);
  });
});
