// The column picker and the grid inside the wizard, against the real catalogue: names on
// platforms as toggles, notes, focus on opening, a press outside, and cells that follow the
// user's decisions.

import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ConfirmProvider } from "../../shell/main/index";
import { addPlatform, addTrack } from "../../testing/testCatalog";
import type { ImportResult } from "../importengine";
import { readSpreadsheetFile } from "../reading";
import { ImportWizard } from "./ImportWizard";
import { useWizardCatalogue } from "./wizardTesting";

const wizard = useWizardCatalogue();

async function open(text: string, onDone: (r: ImportResult) => void = () => {}) {
  const file = wizard.sheetFile("sheet.csv", text);
  const source = await readSpreadsheetFile(file);
  render(
    <ConfirmProvider>
      <ImportWizard db={wizard.db} source={source} lists={[{ id: "stocks", name: "Stocks", color: null }]} activeListId="all" onCancel={() => {}} onDone={onDone} />
    </ConfirmProvider>,
  );
  await screen.findByRole("table");
}

const header = (name: RegExp) => screen.getByRole("button", { name });
const picker = () => screen.queryByRole("dialog", { name: /column \d+ of \d+|^Where / });
const nameOption = (platform: string) => within(picker()!).getAllByRole("button").find((b) => b.textContent?.startsWith(`Name on ${platform}`))!;
const explained = (platform: string) => [nameOption(platform).textContent!.replace(`Name on ${platform}`, "").trim(), nameOption(platform).getAttribute("aria-pressed")];

describe("names on platforms", () => {
  it("toggle the platforms of a column that holds names, never dropping the last, and the import follows", async () => {
    const pond = await addPlatform(wizard.db, "Pond5");
    const cloud = await addPlatform(wizard.db, "SoundCloud");
    const done: ImportResult[] = [];
    await open("Title,Name on Pond5\nRain,Rain (P5 cut)\n", (r) => done.push(r));
    fireEvent.click(header(/^Name on Pond5\. becomes the name on Pond5\./));
    expect(explained("Pond5")).toEqual(["this column", "true"]);
    expect(explained("SoundCloud")).toEqual(["add to this column", "false"]);

    fireEvent.click(nameOption("SoundCloud"));
    expect(picker()).not.toBeNull();
    expect(header(/^Name on Pond5\. becomes the name on 2 platforms\./)).toBeTruthy();
    expect(explained("Pond5")).toEqual(["remove", "true"]);
    expect(explained("SoundCloud")).toEqual(["remove", "true"]);

    fireEvent.click(nameOption("Pond5"));
    expect(header(/^Name on Pond5\. becomes the name on SoundCloud\./)).toBeTruthy();
    expect(explained("SoundCloud")).toEqual(["this column", "true"]);
    // The only one left can't be removed.
    fireEvent.click(nameOption("SoundCloud"));
    expect(header(/^Name on Pond5\. becomes the name on SoundCloud\./)).toBeTruthy();

    fireEvent.keyDown(document.body, { key: "Escape" });
    fireEvent.click(screen.getByRole("button", { name: "Import 1 track" }));
    await waitFor(() => expect(done).toHaveLength(1));
    const names = await wizard.db.select<{ platform_id: string; name_on_platform: string | null }>("SELECT platform_id, name_on_platform FROM track_platform_status WHERE name_on_platform IS NOT NULL");
    expect(names).toEqual([{ platform_id: cloud, name_on_platform: "Rain (P5 cut)" }]);
    expect(names.some((n) => n.platform_id === pond)).toBe(false);
  });

  it("offer a new platform another column makes, once", async () => {
    await open("Title,Zorblax,Other\nRain,live,Rain Z\n");
    fireEvent.click(header(/^Other\. /));
    fireEvent.change(within(picker()!).getByRole("textbox", { name: "Search for a target" }), { target: { value: "Name on" } });
    const names = within(within(picker()!).getByRole("group", { name: "Names on platforms" })).getAllByRole("button");
    expect(names.map((b) => b.textContent)).toEqual(["Name on Zorblax title as that site knows it"]);
  });
});

describe("the picker", () => {
  it("shows its notes under the reason", async () => {
    await addPlatform(wizard.db, "Pond5");
    await open("Title,Pond5\nRain,live\nSun,maybe\nMoon,maybe\n");
    fireEvent.click(header(/^Pond5\. /));
    expect(within(picker()!).getByText("Some words here aren’t marks tunewell knows.")).toBeTruthy();
    expect(within(picker()!).getByText("2 cells say “maybe”. They come in as Not marked. Change them after the import with the brush.")).toBeTruthy();
  });

  it("focuses the suggested choice on opening, and its Next button says its key", async () => {
    await open("Title,Date,Added\nRain,07.05.2023,2023-05-09\nSun,,2023-05-10\nMoon,,2023-05-11\n");
    fireEvent.click(screen.getByRole("button", { name: "Look at 1 column" }));
    await waitFor(() => expect(document.activeElement?.textContent).toMatch(/^Leave it skippedSuggested/));
    expect(within(picker()!).getByRole("button", { name: "Finish" }).title).toBe("Finish (N)");
  });

  it("closes on a press outside it and its headers, not on a press inside or on a header", async () => {
    await open("Title,Genre\nRain,Ambient\n");
    fireEvent.click(header(/^Genre\. /));
    fireEvent.mouseDown(within(picker()!).getByRole("textbox", { name: "Search for a target" }));
    fireEvent.mouseDown(header(/^Title\. /));
    expect(picker()).not.toBeNull();
    fireEvent.mouseDown(screen.getByRole("table").querySelector("tbody td")!);
    expect(picker()).toBeNull();
  });
});

describe("the grid in the wizard", () => {
  it("marks tracks already there, and draws a platform list's words as they are decided", async () => {
    await addTrack(wizard.db, { title: "Rain" });
    await open('Title,Platforms\nRain,"Qwerty, Zorblax"\nSun,Zorblax\n');
    const first = screen.getByRole("table").querySelectorAll("tbody tr")[0];
    expect(first.className).toBe("import-dim");
    expect(within(first as HTMLElement).getByText("In your catalog.")).toBeTruthy();
    const chips = () => [...screen.getByRole("table").querySelectorAll("tbody tr")[1].querySelectorAll(".import-cell-chip")].map((c) => c.getAttribute("title"));
    expect(chips()).toEqual(["Not decided yet"]);
    fireEvent.click(screen.getByRole("button", { name: "Look at 1 column" }));
    fireEvent.click(within(within(picker()!).getByRole("group", { name: "Zorblax, 2 tracks" })).getByRole("button", { name: "Skip this word" }));
    expect(chips()).toEqual(["Skipped"]);
    fireEvent.click(within(within(picker()!).getByRole("group", { name: "Zorblax, 2 tracks" })).getByRole("button", { name: "New platform" }));
    expect(screen.getByRole("table").querySelectorAll("tbody tr")[1].querySelector(".import-cell-chip")!.textContent).toBe("Zorblaxnew");
  });
});
