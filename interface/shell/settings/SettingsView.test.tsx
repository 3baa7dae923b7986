import { act, fireEvent, render, screen, within } from "@testing-library/react";
import type { Database } from "../host";
import { ConfirmProvider, useAskConfirm } from "../main/confirm";
import { loadTexts, setReloadForTests } from "../texts";
import { SettingsView, type SettingsViewProps } from "./SettingsView";
import { registerSettingsTab, rememberedTab, shownTabs } from "./settingsTabs";
import { readYourDetails, valuePlaceholder, YOUR_DETAILS_EVENT } from "./yourDetails";
import "./index";

const nothing = () => {};

function Settings(over: Partial<SettingsViewProps>) {
  const askConfirm = useAskConfirm();
  return (
    <SettingsView
      db={{} as Database}
      onClose={nothing}
      onChanged={nothing}
      onFlash={nothing}
      onScheduleUndo={nothing}
      askConfirm={askConfirm}
      onImport={nothing}
      onScanFolder={nothing}
      onRunSetup={nothing}
      onExport={nothing}
      onClear={nothing}
      onShowNoFiles={nothing}
      linkRequest={0}
      dataVersion={0}
      {...over}
    />
  );
}

const open = (over: Partial<SettingsViewProps> = {}) =>
  render(
    <ConfirmProvider>
      <Settings {...over} />
    </ConfirmProvider>,
  );

const shownTitle = () => screen.getByRole("heading", { level: 2 }).textContent;

beforeEach(() => localStorage.clear());

describe("tabs", () => {
  it("shows in the rail only the tabs that are registered, in their groups", () => {
    open();
    const rail = screen.getByRole("navigation", { name: "Settings sections" });
    expect(within(rail).getAllByRole("button").map((b) => b.textContent)).toEqual([
      "Your details",
      "Appearance",
      "Platforms",
      "Vocabularies",
      "Fields",
      "Checks",
      "In progress",
      "Keyboard shortcuts",
      "About",
    ]);
    expect(rail.textContent).toContain("General");
    expect(rail.textContent).toContain("Catalog");
  });

  it.each([
    ["absent", null, "Your details"],
    ["not a tab", "nonsense", "Your details"],
    ["the Files tab, not yet there", "files", "Your details"],
    ["a shown tab", "about", "About"],
  ])("opens without a tab on the first shown one when the stored tab is %s", (_name, stored, title) => {
    if (stored !== null) localStorage.setItem("kt.settingsTab", stored);
    open();
    expect(shownTitle()).toBe(title);
  });

  it("opens on Files once that tab registers, remembers every change and follows a link request", () => {
    registerSettingsTab("files", () => <p>files here</p>);
    try {
      expect(rememberedTab()).toBe("files");
      const view = open({ initialTab: "about" });
      expect(shownTitle()).toBe("About");
      fireEvent.click(screen.getByRole("button", { name: "Appearance" }));
      expect(localStorage.getItem("kt.settingsTab")).toBe("appearance");
      expect(screen.getByRole("button", { name: "Appearance" }).getAttribute("aria-current")).toBe("page");
      view.rerender(
        <ConfirmProvider>
          <Settings initialTab="about" linkRequest={1} />
        </ConfirmProvider>,
      );
      expect(screen.getByText("files here")).toBeTruthy();
    } finally {
      registerSettingsTab("files", null);
    }
  });
});

describe("keys", () => {
  it("closes on Escape, but not while typing in a field or while a question is open", async () => {
    const onClose = vi.fn();
    open({ initialTab: "you", onClose });
    const field = screen.getAllByRole("textbox", { name: "Line name" })[0];
    field.focus();
    fireEvent.keyDown(field, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "Keyboard shortcuts" }));
    fireEvent.click(screen.getByRole("button", { name: "Search tracks: Ctrl + F. Change" }));
    fireEvent.keyDown(window, { key: "k", code: "KeyK", ctrlKey: true });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Reset all" })));
    expect(screen.getByText("Reset all shortcuts?")).toBeTruthy();
    // The question takes this Escape as its own "no".
    await act(async () => void fireEvent.keyDown(document.activeElement ?? window, { key: "Escape" }));
    expect(screen.queryByText("Reset all shortcuts?")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.keyDown(screen.getByRole("button", { name: "About" }), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("keeps Tab inside the panel and gives the focus back on closing", () => {
    const before = document.createElement("button");
    document.body.appendChild(before);
    before.focus();
    const view = open({ initialTab: "about" });
    const dialog = screen.getByRole("dialog", { name: "Settings" });
    expect(dialog.contains(document.activeElement)).toBe(true);
    expect(document.body.style.overflow).toBe("hidden");
    const last = screen.getByRole("button", { name: "Show licenses" });
    const first = screen.getByRole("button", { name: "Your details" });
    last.focus();
    fireEvent.keyDown(last, { key: "Tab" });
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(first, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(last);
    view.unmount();
    expect(document.activeElement).toBe(before);
    expect(document.body.style.overflow).toBe("");
    before.remove();
  });
});

describe("your details", () => {
  it.each([
    ["absent", null, ["Artist name", "Legal name", "Publisher", "PRO", "Writer IPI", "Publisher IPI"]],
    ["not JSON", "{", ["Artist name", "Legal name", "Publisher", "PRO", "Writer IPI", "Publisher IPI"]],
    ["not a list", '{"label":"x","value":"y"}', ["Artist name", "Legal name", "Publisher", "PRO", "Writer IPI", "Publisher IPI"]],
    ["an empty list", "[]", []],
    ["with a number value and a row without id", '[{"id":"a","label":"ISNI","value":3},{"label":"Label","value":"Nord"}]', ["Label"]],
  ])("reads %s", (_name, stored, labels) => {
    if (stored !== null) localStorage.setItem("kt.yourDetails", stored);
    const rows = readYourDetails();
    expect(rows.map((r) => r.label)).toEqual(labels);
    for (const r of rows) expect(r.id).toMatch(/^[0-9a-z]{1,8}$/);
  });

  it.each([
    ["Artist Name ", "Your artist name"],
    ["  ", "value"],
  ])("gives the label %j the value placeholder %j", (label, placeholder) => {
    expect(valuePlaceholder(label)).toBe(placeholder);
  });

  it("saves on leaving a field, removes and adds lines at once, and an empty list stays empty", () => {
    const heard = vi.fn();
    window.addEventListener(YOUR_DETAILS_EVENT, heard);
    const view = open({ initialTab: "you" });
    const artist = screen.getByRole("textbox", { name: "Artist name" });
    fireEvent.change(artist, { target: { value: "Nova" } });
    expect(localStorage.getItem("kt.yourDetails")).toBeNull();
    fireEvent.blur(artist);
    expect(readYourDetails()[0]).toMatchObject({ label: "Artist name", value: "Nova" });
    expect(heard).toHaveBeenCalledTimes(1);
    for (const label of ["Artist name", "Legal name", "Publisher", "PRO", "Writer IPI", "Publisher IPI"]) {
      fireEvent.click(screen.getByRole("button", { name: `Remove ${label}` }));
    }
    view.unmount();
    open({ initialTab: "you" });
    expect(screen.queryAllByRole("textbox")).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "New line" }));
    expect(screen.getByRole("button", { name: "Remove this line" })).toBeTruthy();
    expect(readYourDetails()).toEqual([expect.objectContaining({ label: "", value: "" })]);
    window.removeEventListener(YOUR_DETAILS_EVENT, heard);
  });
});

describe("appearance", () => {
  it("choosing Same as system while the system speaks English removes kt.lang without reloading", () => {
    let reloads = 0;
    setReloadForTests(() => reloads++);
    localStorage.setItem("kt.lang", "en");
    loadTexts();
    open({ initialTab: "appearance" });
    const group = screen.getByRole("group", { name: "Language" });
    expect(within(group).getByRole("button", { name: "English" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(within(group).getByRole("button", { name: "Same as system" }));
    expect(localStorage.getItem("kt.lang")).toBeNull();
    expect(reloads).toBe(0);
    expect(within(group).getByRole("button", { name: "Same as system" }).getAttribute("aria-pressed")).toBe("true");
  });

  it("locks the reduce-motion switch on while the system asks for reduced motion", () => {
    const matchMedia = window.matchMedia;
    window.matchMedia = ((q: string) => ({ matches: q.includes("reduce"), addEventListener() {}, removeEventListener() {} })) as never;
    try {
      open({ initialTab: "appearance" });
      const sw = screen.getByRole("switch", { name: "Reduce motion" });
      expect(sw.getAttribute("aria-checked")).toBe("true");
      expect((sw as HTMLButtonElement).disabled).toBe(true);
      expect(screen.getByText("Your system asks for reduced motion, so this stays on.")).toBeTruthy();
    } finally {
      window.matchMedia = matchMedia;
    }
  });

  it("flips compact rows and status sounds", () => {
    open({ initialTab: "appearance" });
    fireEvent.click(screen.getByRole("switch", { name: "Compact rows" }));
    expect(document.documentElement.getAttribute("data-density")).toBe("compact");
    fireEvent.click(screen.getByRole("switch", { name: "Status sounds" }));
    expect(localStorage.getItem("kt.statusSounds")).toBe("0");
    expect(screen.getByRole("switch", { name: "Status sounds" }).getAttribute("aria-checked")).toBe("false");
  });
});

it("registers the shell's own tabs and the catalogue's", () => {
  expect(shownTabs().map((t) => t.id)).toEqual(["you", "appearance", "platforms", "vocab", "fields", "checks", "inprogress", "shortcuts", "about"]);
});
