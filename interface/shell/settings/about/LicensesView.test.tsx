import { act, fireEvent, render, screen } from "@testing-library/react";
import { LicensesView, type Inventory, type InventoryItem } from "./LicensesView";

const item = (n: string, l: string, kind: InventoryItem["kind"] = "npm", extra: Partial<InventoryItem> = {}): InventoryItem => ({
  kind,
  n,
  v: "1.0.0",
  l,
  src: `https://example.test/${n}`,
  t: [0],
  ...extra,
});

const inventory: Inventory = {
  items: [
    item("react", "MIT"),
    item("libsqlite3-0", "LicenseRef-Public-Domain", "host"),
    item("libapache-thing", "BSD-3-Clause", "host"),
    item("tslib", "0BSD"),
    item("libsoup-3.0-0", "LGPL-2.0-or-later AND Apache-2.0", "host"),
    item("demo-only", "Apache-2.0", "npm", { only: "demo" }),
    item("Montserrat", "OFL-1.1", "font", { v: "" }),
  ],
  texts: ["the licence text"],
};

const names = () => [...document.querySelectorAll(".lic-name")].map((e) => e.textContent);

async function openView(load: () => Promise<Inventory> = async () => inventory, onClose = () => {}) {
  render(<LicensesView onClose={onClose} load={load} />);
  await act(async () => {});
}

describe("LicensesView", () => {
  it("counts the libraries shown apart from the font, never the demo build's", async () => {
    await openView();
    expect(screen.getByText("5 libraries and one font.")).toBeTruthy();
    expect(names()).not.toContain("demo-only");
    expect(document.activeElement).toBe(screen.getByRole("searchbox", { name: "Find a library" }));
  });

  it("finds by name or licence in any case; Escape clears the search, then closes", async () => {
    const onClose = vi.fn();
    await openView(undefined, onClose);
    const search = screen.getByRole("searchbox", { name: "Find a library" });
    fireEvent.change(search, { target: { value: "  APACHE " } });
    expect(names()).toEqual(["libapache-thing", "libsoup-3.0-0"]);
    fireEvent.keyDown(search, { key: "Escape" });
    expect((search as HTMLInputElement).value).toBe("");
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(search, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("renders a licence text only once its entry is open", async () => {
    await openView();
    expect(screen.queryByText("the licence text")).toBeNull();
    const entry = document.querySelector("details")!;
    entry.open = true;
    fireEvent(entry, new Event("toggle"));
    expect(await screen.findByText("the licence text")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Source" })).toBeTruthy();
  });

  it("says when the list can't be loaded and still closes", async () => {
    const onClose = vi.fn();
    await openView(() => Promise.reject(new Error("gone")), onClose);
    expect(screen.getByText("The list couldn’t be loaded.")).toBeTruthy();
    const [head, foot] = screen.getAllByRole("button", { name: "Close" });
    fireEvent.click(head);
    fireEvent.click(foot);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
