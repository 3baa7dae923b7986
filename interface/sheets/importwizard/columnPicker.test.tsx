// The column picker inside the wizard: the look walk with its choices, displacement and
// "Give … back", the take question, the N key, a header-row change dropping picks, and the
// policy panel's names.

import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ConfirmProvider } from "../../shell/main/index";
import { addPlatform, addTrack } from "../../testing/testCatalog";
import { readSpreadsheetFile } from "../reading";
import { ImportWizard } from "./ImportWizard";
import { useWizardCatalogue } from "./wizardTesting";

const wizard = useWizardCatalogue();

// "Added" has more dates than "Date", so "Date" starts skipped and needs a look.
const DATES = "Title,Date,Added\nRain,07.05.2023,2023-05-09\nSun,,2023-05-10\nMoon,,2023-05-11\n";

async function open(text: string) {
  const file = wizard.sheetFile("sheet.csv", text);
  const source = await readSpreadsheetFile(file);
  render(
    <ConfirmProvider>
      <ImportWizard db={wizard.db} source={source} lists={[{ id: "stocks", name: "Stocks", color: null }]} activeListId="all" onCancel={() => {}} onDone={() => {}} />
    </ConfirmProvider>,
  );
  await screen.findByRole("table");
}

const header = (name: RegExp) => screen.getByRole("button", { name });
const picker = () => screen.queryByRole("dialog", { name: /column \d of \d|^Where / });

describe("the look walk", () => {
  it("Use this one instead displaces the other column, and Give … back restores both", async () => {
    await open(DATES);
    fireEvent.click(screen.getByRole("button", { name: "Look at 1 column" }));
    const first = picker()!;
    expect(first.getAttribute("aria-label")).toBe("Date, column 1 of 1");
    fireEvent.click(within(first).getByRole("button", { name: /^Use this one instead/ }));
    // Added lost its target: it joins the look list and the picker stays on Date.
    expect(picker()!.getAttribute("aria-label")).toBe("Date, column 1 of 2");
    expect(header(/^Added\. .*Needs a look: its place was taken by another column\. Change$/)).toBeTruthy();
    fireEvent.keyDown(document.body, { key: "n", code: "KeyN" });
    const second = picker()!;
    expect(second.getAttribute("aria-label")).toBe("Added, column 2 of 2");
    expect(within(second).getByText(/^Was .+\. Date took it\.$/)).toBeTruthy();
    fireEvent.click(within(second).getByRole("button", { name: /^Give .+ back/ }));
    // Date is skipped again and waits for a look; the picker stays on Added, now done.
    expect(picker()!.getAttribute("aria-label")).toBe("Added, column 2 of 2");
    expect(header(/^Date\. /).getAttribute("aria-label")).toMatch(/Needs a look\./);
    expect(header(/^Added\. /).getAttribute("aria-label")).toMatch(/Done\./);
    fireEvent.keyDown(document.body, { key: "n", code: "KeyN" });
    expect(picker()!.getAttribute("aria-label")).toBe("Date, column 1 of 2");
    fireEvent.click(within(picker()!).getByRole("button", { name: /^Leave it skipped/ }));
    expect(picker()).toBeNull();
    expect(screen.getByText(/^✓ All 2 columns done\./)).toBeTruthy();
  });

  it("N on a column outside the look list does nothing; with no picker open it opens the first column not looked at", async () => {
    await open(DATES);
    fireEvent.click(header(/^Title\. /));
    expect(picker()!.getAttribute("aria-label")).toBe("Where Title goes");
    fireEvent.keyDown(document.body, { key: "n", code: "KeyN" });
    expect(picker()!.getAttribute("aria-label")).toBe("Where Title goes");
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(picker()).toBeNull();
    fireEvent.keyDown(document.body, { key: "n", code: "KeyN" });
    expect(picker()!.getAttribute("aria-label")).toBe("Date, column 1 of 1");
  });
});

describe("the full list", () => {
  it("asks before taking a target another column holds; Cancel leaves both, Take moves it", async () => {
    await open(DATES);
    fireEvent.click(header(/^Title\. /));
    const list = picker()!;
    const option = within(list).getAllByRole("button").find((b) => /taken by Added/.test(b.textContent ?? ""))!;
    fireEvent.click(option);
    expect(within(list).getByText(/^Added goes to .+ now\. Take it\? Added is then skipped, and you look at it again\.$/)).toBeTruthy();
    fireEvent.keyDown(within(list).getByRole("button", { name: /^Take / }), { key: "Escape" });
    expect(within(list).queryByText(/Take it\?/)).toBeNull();
    expect(picker()).not.toBeNull();
    expect(document.activeElement).toBe(option);
    fireEvent.click(option);
    fireEvent.click(within(list).getByRole("button", { name: "Cancel" }));
    expect(within(list).queryByText(/Take it\?/)).toBeNull();
    fireEvent.click(option);
    fireEvent.click(within(list).getByRole("button", { name: /^Take / }));
    expect(picker()).toBeNull();
    // Title went to the date, so no column gives names any more; Added waits for a look.
    expect(screen.getAllByText("No column goes to Title. Every track needs a title.").length).toBeGreaterThan(0);
    expect(screen.getByRole("button", { name: "Look at 2 columns" })).toBeTruthy();
  });

  it.each([
    ["under a name no platform has", [], "Mastered?", ["Platform “Mastered?” new, a status per track", "true"]],
    ["under a platform's name", ["Pond5"], "Pond5", ["Platform “Pond5” a status per track", "true"]],
  ])("offers a column of marks as a platform or a check first, %s, until something is typed", async (_, platforms, name, platform) => {
    for (const p of platforms) await addPlatform(wizard.db, p);
    await open(`Title,${name}\nRain,TRUE\nSun,FALSE\nMoon,TRUE\n`);
    fireEvent.click(screen.getAllByRole("button").find((b) => b.getAttribute("aria-label")?.startsWith(`${name}. `))!);
    // A column that needs a look opens on its choices; the full list is one press away.
    if (!within(picker()!).queryByRole("textbox")) fireEvent.click(within(picker()!).getByRole("button", { name: "Something else…" }));
    const groups = () => within(picker()!).getAllByRole("group").map((g) => g.getAttribute("aria-label"));
    expect(groups().slice(0, 3)).toEqual(["This column is a platform or a check", "Skip this column", "Track fields"]);
    const marks = within(picker()!).getByRole("group", { name: "This column is a platform or a check" });
    expect(marks.querySelector(".import-group-head")?.textContent).toBe("Marks like these are a platform or a check");
    expect(within(marks).getAllByRole("button").map((b) => [b.textContent, b.getAttribute("aria-pressed")])).toEqual([
      platform,
      [`Check “${name}” new, a tick box on the track card`, "false"],
    ]);
    fireEvent.change(within(picker()!).getByRole("textbox", { name: "Search for a target" }), { target: { value: "Check" } });
    expect(groups()).not.toContain("This column is a platform or a check");
  });

  it("a header-row change drops the picks and brings the suggestions back", async () => {
    await open(DATES);
    const suggested = header(/^Added\. /).getAttribute("aria-label");
    fireEvent.click(header(/^Added\. /));
    fireEvent.click(within(picker()!).getByRole("button", { name: /^Skip this column/ }));
    expect(header(/^Added\. /).getAttribute("aria-label")).not.toBe(suggested);
    fireEvent.click(screen.getByRole("button", { name: "Row 1 has the column names. Change" }));
    fireEvent.click(screen.getByRole("button", { name: "Row 2" }));
    fireEvent.click(screen.getAllByRole("button", { name: "Change the row" })[0]);
    fireEvent.click(screen.getByRole("button", { name: "Row 1" }));
    expect(header(/^Added\. /).getAttribute("aria-label")).toBe(suggested);
    expect(screen.getByRole("button", { name: "Look at 1 column" })).toBeTruthy();
  });
});

describe("the policy panel", () => {
  it.each([
    [3, "“T1”, “T2”, “T3”."],
    [5, "“T1”, “T2”, “T3” and 2 more."],
  ])("%i tracks already there", async (n, line) => {
    for (let i = 1; i <= n; i++) await addTrack(wizard.db, { title: `T${i}` });
    await open("Title,BPM\n" + Array.from({ length: n }, (_, i) => `T${i + 1},100`).join("\n") + "\nNew,90\n");
    const already = screen.getByText(n === 3 ? "3 tracks" : "5 tracks");
    expect(already.parentElement?.textContent).toContain("already in your catalog are skipped.");
    fireEvent.click(screen.getByRole("button", { name: "Change what happens to tracks already in your catalog" }));
    expect(within(screen.getByRole("region", { name: "Tracks already in your catalog" })).getByText(line)).toBeTruthy();
  });
});

describe("the summary's further lines", () => {
  it("names the releases' columns, new board stages and the work columns left out", async () => {
    await open("Title,Album,Status,Stage,To-do\nRain,Skies,Mix,in progress,call Ann\nSun,Skies,Big idea,in progress,\n");
    const lines = [...document.querySelectorAll(".import-summary-lines p")].map((p) => p.textContent);
    expect(lines.some((l) => /^1 release is made from the Album column\.$/.test(l ?? ""))).toBe(true);
    expect(lines.some((l) => (l ?? "").startsWith("To-do doesn’t come into tunewell."))).toBe(true);
  });
});

describe("closing", () => {
  it("closes at once while unchanged, and asks first once something changed", async () => {
    await open(DATES);
    fireEvent.click(screen.getByRole("button", { name: "Change list" }));
    fireEvent.click(screen.getByRole("button", { name: /Stocks/ }));
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(await screen.findByText("Leave the import?")).toBeTruthy();
    expect(screen.getByText("If you stop now, everything you set up here is lost.")).toBeTruthy();
    expect(screen.getByText("Your catalog and your file are not changed.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Discard setup" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Keep setting up" }));
  });
});

describe("the title chain", () => {
  it("switching a fallback title column off changes the named rows and the counts at once", async () => {
    await open("Title,Name,BPM\nRain,,120\n,Sun,90\n");
    expect(screen.getByRole("button", { name: /^Import \d/ }).textContent).toBe("Import 2 tracks");
    fireEvent.click(header(/^Title\. /));
    expect(within(picker()!).getByText("When a row has no name here, it comes from Name.")).toBeTruthy();
    fireEvent.click(within(picker()!).getByRole("button", { name: "Change" }));
    fireEvent.click(within(picker()!).getByRole("button", { name: "Name" }));
    expect(within(picker()!).getByText("Only this column gives the name.")).toBeTruthy();
    expect(screen.getByRole("button", { name: /^Import \d/ }).textContent).toBe("Import 1 track");
  });
});

describe("numbers already in the catalogue", () => {
  it("says they are kept, and numbered after yours once changed", async () => {
    await addTrack(wizard.db, { title: "Old", catalog_no: "7" });
    await open("Title,Number,BPM\nRain,7,120\nSun,8,90\n");
    const line = () => screen.getByText("1 number is").parentElement?.textContent ?? "";
    expect(line()).toContain("1 number is already used by your tracks. They are kept.");
    fireEvent.click(screen.getByRole("button", { name: "Change what happens to numbers already used in your catalog" }));
    fireEvent.click(screen.getByRole("button", { name: "Number them after mine" }));
    expect(line()).toContain("They are numbered after yours.");
  });
});

describe("a platform-list column", () => {
  it("decides its words; a skipped word makes no platform and the import follows the decisions", async () => {
    const done: unknown[] = [];
    const file = wizard.sheetFile("words.csv", 'Title,Platforms,BPM\nRain,"Qwerty, Zorblax",120\nSun,Zorblax,90\n');
    render(
      <ConfirmProvider>
        <ImportWizard db={wizard.db} source={await readSpreadsheetFile(file)} lists={[{ id: "stocks", name: "Stocks", color: null }]} activeListId="all" onCancel={() => {}} onDone={(r) => done.push(r)} />
      </ConfirmProvider>,
    );
    await screen.findByRole("table");
    fireEvent.click(screen.getByRole("button", { name: "Look at 1 column" }));
    const words = picker()!;
    expect(within(words).getByRole("button", { name: /^Make all 2 new platforms/ })).toBeTruthy();
    fireEvent.click(within(within(words).getByRole("group", { name: "Zorblax, 2 tracks" })).getByRole("button", { name: "Skip this word" }));
    // Qwerty is still undecided, so the column is not done yet.
    expect(picker()).not.toBeNull();
    fireEvent.click(within(within(words).getByRole("group", { name: "Qwerty, 1 track" })).getByRole("button", { name: "New platform" }));
    expect(picker()).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Import 2 tracks" }));
    await waitFor(() => expect(done).toHaveLength(1));
    const names = (await wizard.db.select<{ name: string }>("SELECT name FROM platforms")).map((r) => r.name);
    expect([names.includes("Qwerty"), names.includes("Zorblax")]).toEqual([true, false]);
  });
});

describe("panels", () => {
  it("a choice closes the panel and focuses its link; Escape drops a typed list name", async () => {
    await addTrack(wizard.db, { title: "Rain" });
    await open(DATES);
    const change = screen.getByRole("button", { name: "Change what happens to tracks already in your catalog" });
    fireEvent.click(change);
    fireEvent.click(screen.getByRole("button", { name: "Add again" }));
    await waitFor(() => expect(document.activeElement).toBe(change));
    expect(screen.queryByRole("region", { name: "Tracks already in your catalog" })).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Change list" }));
    fireEvent.click(screen.getByRole("button", { name: /New list/ }));
    fireEvent.change(screen.getByRole("textbox", { name: "Name for the new list" }), { target: { value: "Demos" } });
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByRole("region", { name: "List these tracks go into" })).toBeNull();
    expect(screen.getByText("Stocks")).toBeTruthy();
    expect(screen.queryByText("Demos")).toBeNull();
  });
});

describe("a choice from the full list", () => {
  it("settles the column and shows first, pressed, when its picker opens again", async () => {
    await open(DATES);
    fireEvent.click(screen.getByRole("button", { name: "Look at 1 column" }));
    fireEvent.click(within(picker()!).getByRole("button", { name: "Something else…" }));
    fireEvent.change(within(picker()!).getByRole("textbox", { name: "Search for a target" }), { target: { value: "BPM" } });
    const bpm = within(picker()!).getAllByRole("button").find((b) => b.textContent?.startsWith("BPM"))!;
    fireEvent.click(bpm);
    expect(picker()).toBeNull();
    fireEvent.click(header(/^Date\. /));
    const first = within(picker()!).getAllByRole("button")[0];
    expect(first.textContent).toMatch(/^BPMPicked from the full list\.$/);
    expect(first.getAttribute("aria-pressed")).toBe("true");
  });
});
