import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { changeColumnVisibility, columnVisibility, resetColumnVisibility, type ColumnsView, type VisibilityByView } from "../table";
import { fieldLayout, layoutOrder } from "../fields";
import { ColumnsChooser, requestColumnsChooser } from "./ColumnsChooser";

afterEach(() => localStorage.clear());

function Harness({ hidden = [] as string[] }) {
  const [stored, setStored] = useState<VisibilityByView>({});
  const view: ColumnsView = {
    listId: "l1",
    visibility: columnVisibility(stored, "l1", []),
    hiddenByWidth: hidden,
    changeVisibility: (changes) => setStored((s) => changeColumnVisibility(s, "l1", [], changes)),
    resetVisibility: () => setStored((s) => resetColumnVisibility(s, "l1")),
  };
  return (
    <div>
      <ColumnsChooser view={view} />
      <p>outside</p>
    </div>
  );
}

const button = () => screen.getByRole("button", { name: /^Columns/ });
const total = fieldLayout().length;

describe("ColumnsChooser", () => {
  it("the button shows shown/all without blanks, or the preset's name; presets set the view", () => {
    render(<Harness />);
    expect(button().textContent).toBe(`Columns 2/${total}`);
    expect(button().title).toBe("Choose which fields show, and in what order");
    fireEvent.click(button());
    const presets = screen.getByRole("group", { name: "Column presets" });
    fireEvent.click(within(presets).getByRole("button", { name: "Metadata" }));
    expect(button().textContent).toBe("Columns Metadata");
    expect(within(presets).getByRole("button", { name: "Metadata" }).getAttribute("aria-pressed")).toBe("true");
    expect(within(presets).getByRole("button", { name: "Technical" }).title).toBe("Codes, versions, stems, files");
    // Codes on: no preset agrees any more.
    fireEvent.click(screen.getByRole("switch", { name: "Show Codes as a column" }));
    expect(button().textContent).toMatch(/^Columns \d+\/\d+$/);
  });

  it("zone switches are on, half or off and set every field of the zone; field rows carry their texts", () => {
    render(<Harness hidden={["codes"]} />);
    fireEvent.click(button());
    expect(screen.getByText("Drag to order — the track card follows")).toBeTruthy();
    expect(screen.getByText("1 column is hidden to fit the window")).toBeTruthy();
    expect(screen.getByText("On, hidden — window too narrow")).toBeTruthy();
    const codesZone = screen.getByRole("switch", { name: "Show every Codes column — currently all on" });
    expect(codesZone.getAttribute("aria-checked")).toBe("true");
    expect(codesZone.title).toBe("How it's registered");
    const files = screen.getByRole("switch", { name: "Show every Files column" });
    expect(files.getAttribute("aria-checked")).toBe("false");
    fireEvent.click(screen.getByRole("switch", { name: "Show Stems as a column" }));
    expect(files.getAttribute("aria-checked")).toBe("mixed");
    fireEvent.click(files);
    expect(screen.getByRole("switch", { name: "Show every Files column — currently all on" })).toBeTruthy();
    expect(screen.getByRole("switch", { name: "Show Project file as a column" }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getByRole("button", { name: "Drag Stems" })).toBeTruthy();
    expect(screen.getByRole("switch", { name: "Show Stems as a column" }).title).toBe("Show as a column in this list");
    // No field in Checks: its row is left out.
    expect(screen.queryByText("Checks")).toBeNull();
  });

  it("Reset forgets the stored order and the view's columns", () => {
    localStorage.setItem("kt.fieldPlacement", JSON.stringify({ order: ["zone:distribution", "platforms", "zone:metadata", "mood", "bpm"] }));
    render(<Harness />);
    fireEvent.click(button());
    fireEvent.click(screen.getByRole("switch", { name: "Show Mood as a column" }));
    expect(layoutOrder().indexOf("mood")).toBeLessThan(layoutOrder().indexOf("bpm"));
    fireEvent.click(screen.getByRole("button", { name: "Reset" }));
    expect(layoutOrder().indexOf("bpm")).toBeLessThan(layoutOrder().indexOf("mood"));
    expect(screen.getByRole("switch", { name: "Show Mood as a column" }).getAttribute("aria-checked")).toBe("false");
  });

  it("opens on request, and closes on a click outside and on Escape", () => {
    render(<Harness />);
    expect(screen.queryByRole("dialog", { name: "Columns" })).toBeNull();
    act(() => requestColumnsChooser());
    expect(screen.getByRole("dialog", { name: "Columns" })).toBeTruthy();
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(screen.queryByRole("dialog", { name: "Columns" })).toBeNull();
    fireEvent.click(button());
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByRole("dialog", { name: "Columns" })).toBeNull();
  });
});
