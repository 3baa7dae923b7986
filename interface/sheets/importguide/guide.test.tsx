// The guide over the real wizard, with a real catalogue behind the test host: the tour's
// cards filled from the file, its keys and focus, the picker it opens, the "?" pictures and
// what marks the guide seen.

import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { ConfirmProvider } from "../../shell/main/index";
import { loadTexts } from "../../shell/texts";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";
import { addPlatform, addTrack } from "../../testing/testCatalog";
import { readSpreadsheetFile } from "../reading";
import { ImportWizard, type WelcomeStart } from "../importwizard";

let fx: CatalogueFixture;
let dir: string;

beforeAll(() => loadTexts());
beforeEach(async () => {
  localStorage.clear();
  fx = await freshCatalogue();
  dir = mkdtempSync(path.join(tmpdir(), "tw-guide-"));
});
afterEach(async () => {
  await fx.stop();
});

// Nine tracks: a platform column of marks (live five times, review three, no once), a genre
// column, a column without a name and one of ticks under a name that is no platform (both
// unsure), and one track the catalogue already has.
const SHEET = [
  "Title,Pond5,Genre,,Approved",
  "Rain,live,Rock,a,TRUE",
  "Snow,review,Pop,b,FALSE",
  "Hail,live,Rock,c,TRUE",
  "Fog,no,Jazz,d,FALSE",
  "Mist,live,Rock,e,TRUE",
  "Dew,review,Pop,f,TRUE",
  "Sleet,live,Rock,g,FALSE",
  "Frost,review,Jazz,h,TRUE",
  "Gale,live,Pop,i,FALSE",
].join("\n");

async function openWizard(welcomeStart: WelcomeStart, text = SHEET) {
  const file = path.join(dir, "songs.csv");
  writeFileSync(file, text);
  const source = await readSpreadsheetFile(file);
  const closed = { count: 0 };
  render(
    <ConfirmProvider>
      <ImportWizard
        db={fx.db}
        source={source}
        lists={[{ id: "stocks", name: "Stocks", color: null }]}
        activeListId="stocks"
        welcomeStart={welcomeStart}
        onCancel={() => closed.count++}
        onDone={() => {}}
      />
    </ConfirmProvider>,
  );
  return closed;
}

const card = () => screen.getByRole("dialog", { name: "Guide to the import window" });
const cardText = () => card().textContent ?? "";
const forward = () => within(card()).getAllByRole("button").at(-1)!;
const key = (k: string, shiftKey = false) => fireEvent.keyDown(document.activeElement ?? document.body, { key: k, shiftKey });
const seen = () => localStorage.getItem("kt.importIntro");

describe("the tour after the first import's pictures", () => {
  it("waits on its opening card until the file is read, then walks every card with the file's own facts", async () => {
    await addPlatform(fx.db, "Pond5");
    await addTrack(fx.db, { title: "Fog" });
    await openWizard("bridge");
    expect(cardText()).toContain("This is the import window.");
    expect(within(card()).queryByRole("button", { name: "Back" })).toBeNull();
    const showMe = within(card()).getByRole("button", { name: "Show me" }) as HTMLButtonElement;
    if (!screen.queryByRole("table")) expect(showMe.disabled).toBe(true);
    await screen.findByRole("table");
    await waitFor(() => expect(showMe.disabled).toBe(false));
    expect(document.activeElement).toBe(showMe);

    const look = screen.getByRole("button", { name: /^Look at \d columns?$/ }).textContent!;
    const yellow = Number(/\d+/.exec(look)![0]);
    expect(yellow).toBeGreaterThanOrEqual(2);
    fireEvent.click(showMe);
    const seenCards: string[] = [];
    for (;;) {
      seenCards.push(cardText());
      const button = forward();
      if (button.textContent === "Done") break;
      fireEvent.click(button);
    }
    const total = seenCards.length;
    expect(seenCards.map((t) => /^(\d+) of (\d+)/.exec(t)?.slice(1).map(Number))).toEqual(seenCards.map((_, i) => [i + 1, total]));
    const titles = seenCards.map((t) => t.replace(/^\d+ of \d+/, "").split(".")[0] + ".");
    expect(titles).toEqual([
      "How many tracks, and where.",
      "This track is already there.",
      "This is your sheet.",
      "Here your sheet meets tunewell.",
      "For example, a platform.",
      "Or a list.",
      "Yellow means your decision is needed.",
      "Choose what the column becomes.",
      "Import.",
    ]);
    expect(seenCards[0]).toContain("The file has 8 new tracks. They go to the list Stocks.");
    expect(seenCards[1]).toContain("1 track from the file is already in your catalog. Right now it is skipped, and its row is grey.");
    expect(seenCards[2]).toContain("The name comes from the Title column.");
    expect(seenCards[4]).toContain("The Pond5 column became the platform Pond5. Your marks became its dots: live is Live, review is Review.");
    expect(seenCards[5]).toContain("The Genre column became the");
    expect(seenCards[6]).toContain(`In these ${yellow} columns tunewell is not sure.`);
    expect(seenCards[7]).toContain("Pick the right one, and Next column opens the next yellow column.");
    expect(seenCards[8]).toContain("When no yellow columns are left, the button turns yellow.");

    fireEvent.click(forward());
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Guide to the import window" })).toBeNull());
    expect(seen()).toBe("seen");
    await waitFor(() => expect(document.activeElement?.textContent).toBe(look));
  });

  it("opens the picker on the first yellow column on the pick card and closes it when left; arrows and Escape", async () => {
    const closed = await openWizard("bridge");
    await screen.findByRole("table");
    await waitFor(() => expect((within(card()).getByRole("button", { name: "Show me" }) as HTMLButtonElement).disabled).toBe(false));
    const firstYellow = screen.getAllByRole("columnheader").find((th) => th.classList.contains("import-look"))!;
    const name = within(firstYellow).getByRole("button").getAttribute("aria-label")!.split(".")[0];
    key("ArrowRight");
    while (!cardText().includes("Choose what the column becomes.")) key("ArrowRight");
    const picker = await screen.findByRole("dialog", { name: new RegExp(`^${name}, column 1 of`) });
    expect(picker).toBeTruthy();
    // The focus stays on the card even though the picker opened.
    await waitFor(() => expect(card().contains(document.activeElement)).toBe(true));
    key("ArrowLeft");
    await waitFor(() => expect(screen.queryByRole("dialog", { name: new RegExp(`^${name}, column`) })).toBeNull());
    expect(cardText()).toContain("Yellow means your decision is needed.");
    // Tab goes round the card's buttons: Skip, Back, Next.
    const buttons = within(card()).getAllByRole("button");
    expect(buttons.map((b) => b.textContent)).toEqual(["Skip", "Back", "Next"]);
    expect(document.activeElement).toBe(buttons[2]);
    key("Tab");
    expect(document.activeElement).toBe(buttons[0]);
    key("Tab", true);
    expect(document.activeElement).toBe(buttons[2]);
    // A press on the page outside the card reaches nothing under it.
    fireEvent.mouseDown(document.querySelector(".guide-layer")!);
    fireEvent.click(document.querySelector(".guide-layer")!);
    expect(screen.queryByRole("dialog", { name: "Leave the import?" })).toBeNull();
    key("Escape");
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Guide to the import window" })).toBeNull());
    expect(seen()).toBe("seen");
    expect(closed.count).toBe(0);
    // The wizard's own keys are back: Escape now closes the untouched dialog at once.
    key("Escape");
    await waitFor(() => expect(closed.count).toBe(1));
  });

  it("shows only the cards that apply to a file without platform or list columns", async () => {
    await openWizard("bridge", "Title,BPM\nRain,120\nSnow,90\n");
    await screen.findByRole("table");
    await waitFor(() => expect((within(card()).getByRole("button", { name: "Show me" }) as HTMLButtonElement).disabled).toBe(false));
    const titles: string[] = [];
    fireEvent.click(forward());
    for (;;) {
      titles.push(within(card()).getByText((_, el) => el?.classList.contains("guide-card-title") ?? false).textContent!);
      expect(cardText()).toMatch(new RegExp(`^${titles.length} of 4`));
      if (forward().textContent === "Done") break;
      fireEvent.click(forward());
    }
    expect(titles).toEqual(["How many tracks, and where.", "This is your sheet.", "Here your sheet meets tunewell.", "Import."]);
    expect(cardText()).toContain("All columns are worked out. Click Import, and the tracks appear in your catalog.");
  });
});

describe("the pictures in the wizard", () => {
  it("show first when the guide hasn't been seen; closing the wizard there leaves it unseen", async () => {
    const closed = await openWizard("pictures");
    const region = screen.getByRole("region", { name: "How the import works" });
    expect(within(region).getByRole("heading").textContent).toBe("The sheet most producers keep will do.");
    expect(screen.queryByRole("button", { name: "How the import works" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(closed.count).toBe(1);
    expect(seen()).toBeNull();
  });

  it("? shows them again; forward from the last page starts the tour, whose Back returns to that page; Skip ends the guide", async () => {
    localStorage.setItem("kt.importIntro", "seen");
    await openWizard("pictures");
    await screen.findByRole("table");
    expect(screen.queryByRole("region", { name: "How the import works" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "How the import works" }));
    const region = screen.getByRole("region", { name: "How the import works" });
    expect(screen.queryByRole("table")).toBeNull();
    expect(document.activeElement?.textContent).toBe("Next");
    fireEvent.click(within(region).getByRole("button", { name: "Next" }));
    expect(within(region).getByRole("heading").textContent).toBe("In tunewell it will be the same, only tidier.");
    expect(within(region).getByRole("group", { name: "What to show" })).toBeTruthy();
    expect(within(region).getByRole("img").getAttribute("aria-label")).toBe(
      "A usual producer's sheet: a row per track, columns for platforms, genre, mood and notes, and then The same tracks in tunewell: a row per track, a dot per platform",
    );
    fireEvent.click(within(region).getByRole("button", { name: "Next" }));
    expect(cardText()).toContain("This is the import window.");
    fireEvent.click(within(card()).getByRole("button", { name: "Back" }));
    expect(screen.getByRole("region", { name: "How the import works" }).querySelector("h3")?.textContent).toBe("In tunewell it will be the same, only tidier.");
    localStorage.removeItem("kt.importIntro");
    fireEvent.click(screen.getByRole("button", { name: "Skip" }));
    await screen.findByRole("table");
    expect(seen()).toBe("seen");
    expect(screen.getByRole("button", { name: "How the import works" })).toBeTruthy();
  });

  it("the morph page fades to the catalogue after 900 ms, and the toggle switches between the two", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      await openWizard("pictures");
      fireEvent.click(screen.getByRole("button", { name: "Next" }));
      const pressed = () => screen.getAllByRole("button", { pressed: true }).map((b) => b.textContent);
      expect(pressed()).toEqual(["Your sheet"]);
      act(() => void vi.advanceTimersByTime(899));
      expect(pressed()).toEqual(["Your sheet"]);
      act(() => void vi.advanceTimersByTime(1));
      expect(pressed()).toEqual(["In tunewell"]);
      fireEvent.click(screen.getByRole("button", { name: "Your sheet" }));
      expect(pressed()).toEqual(["Your sheet"]);
      // Escape ends the guide from the pictures.
      key("Escape");
      expect(seen()).toBe("seen");
    } finally {
      vi.useRealTimers();
    }
  });
});
