// Why a column needs a look and what its picker offers: one small sheet per kind of look,
// opened in the wizard against the real catalogue, with the reason line and the choices
// (label and explanation, the first one suggested) read as the user sees them.

import { fireEvent, render, screen, within } from "@testing-library/react";
import { ConfirmProvider } from "../../shell/main/index";
import { addPlatform } from "../../testing/testCatalog";
import { readSpreadsheetFile } from "../reading";
import { ImportWizard } from "./ImportWizard";
import { useWizardCatalogue } from "./wizardTesting";

const wizard = useWizardCatalogue();

const picker = () => screen.queryByRole("dialog", { name: /column \d+ of \d+|^Where / });

// The picker's choices as [label, explanation], "Something else…" left out; the suggested
// one is marked with a leading "*".
function choices(): string[][] {
  return within(picker()!)
    .getAllByRole("button")
    .filter((b) => b.classList.contains("import-choice") && b.querySelector(".import-note"))
    .map((b) => {
      const [label] = b.querySelectorAll("span");
      const explain = b.querySelector(".import-note")!.textContent!;
      return [(b.querySelector(".import-tag") ? "*" : "") + label.textContent, explain];
    });
}

interface Row {
  sheet: string;
  platforms?: string[];
  // Steps from the first look-list column's picker to the one under test.
  steps?: () => void;
  reason: string;
  choices: string[][];
}

const click = (name: RegExp | string) => fireEvent.click(within(picker()!).getByRole("button", { name }));

const rows: [string, Row][] = [
  [
    "promoted",
    {
      sheet: "Working name,BPM\nRain,120\nSun,90\n",
      reason: "No column is called Title. This one looks most like names.",
      choices: [
        ["*Keep it as Title", "Each row’s name comes from here."],
        ["Skip this column", "Nothing from it is imported."],
      ],
    },
  ],
  [
    "taken",
    {
      // "Added" has more dates than "Date".
      sheet: "Title,Date,Added\nRain,07.05.2023,2023-05-09\nSun,,2023-05-10\nMoon,,2023-05-11\n",
      reason: "Added fills Date too, and has more values.",
      choices: [
        ["*Leave it skipped", "Date comes from Added."],
        ["Use this one instead", "Added is then skipped."],
      ],
    },
  ],
  [
    "unnamed",
    {
      sheet: "Title,,BPM\nRain,calm,120\nSun,loud,90\n",
      reason: "This column has no name but holds 2 values.",
      choices: [
        ["*Leave it skipped", "Nothing from it is imported."],
        ["Make it a text field", "Named “Column 2”."],
      ],
    },
  ],
  [
    "unnamed, one value",
    {
      sheet: "Title,,BPM\nRain,calm,120\nSun,,90\n",
      reason: "This column has no name but holds 1 value.",
      choices: [
        ["*Leave it skipped", "Nothing from it is imported."],
        ["Make it a text field", "Named “Column 2”."],
      ],
    },
  ],
  [
    "platformOrCheck",
    {
      sheet: "Title,Mastered?\nRain,TRUE\nSun,FALSE\nMoon,TRUE\n",
      reason: "Marks like TRUE and FALSE, under a name that isn’t a platform you have.",
      choices: [
        ["*Keep as a platform", "Marks become dots."],
        ["Make it a check", "A tick box on the track card."],
      ],
    },
  ],
  [
    "checkOrPlatform",
    {
      sheet: "Title,Cleared\nRain,yes\nSun,no\nMoon,yes\n",
      reason: "Only yes and no, under a name that isn’t a platform.",
      choices: [
        ["*Keep as a check", "A tick box on the track card."],
        ["Make it a platform", "Marks become dots."],
      ],
    },
  ],
  [
    "looksLike",
    {
      platforms: ["Bandcamp"],
      sheet: "Title,Bandcam\nRain,live\nSun,review\nMoon,live\n",
      reason: "The name looks like your platform Bandcamp.",
      choices: [
        ["*Make it your Bandcamp", "Marks go to the platform you have."],
        ["Make it a new platform, Bandcam", "A platform of its own."],
        ["Make it a check", "A tick box on the track card."],
      ],
    },
  ],
  [
    "unknownMarks",
    {
      platforms: ["Pond5"],
      sheet: "Title,Pond5\nRain,live\nSun,maybe\nMoon,maybe\n",
      reason: "Some words here aren’t marks tunewell knows.",
      choices: [["*Keep as a platform", "Marks become dots."]],
    },
  ],
  [
    "marksAsText",
    {
      // Three marks in four cells: too few for a platform column, enough to ask.
      sheet: "Title,Remark\nRain,yes\nSun,no\nMoon,pending\nStar,ask Ann\n",
      reason: "Most cells here are marks: yes, no, pending.",
      choices: [
        ["*Make it a platform", "Marks become dots."],
        ["Make it a check", "A tick box on the track card."],
        ["Keep as a text field", "Marks stay as plain words."],
      ],
    },
  ],
  [
    "unreadable, dates",
    {
      sheet: "Title,Date\nRain,2023-05-01\nSun,2023-05-02\nMoon,2023-05-03\nStar,2023-05-04\nSky,soon\n",
      reason: "Some cells here aren’t dates.",
      choices: [
        ["*Keep as Date", "The other cells come in as dates."],
        ["Make it a text field", "The cells stay as written."],
      ],
    },
  ],
  [
    "unreadable, years",
    {
      sheet: "Title,Year\nRain,2019\nSun,2020\nMoon,2021\nStar,2022\nSky,later\n",
      reason: "Some cells here aren’t years.",
      choices: [
        ["*Keep as Year", "The other cells come in as years."],
        ["Make it a text field", "The cells stay as written."],
      ],
    },
  ],
  [
    "unreadable, tempos",
    {
      sheet: "Title,BPM\nRain,120\nSun,90\nMoon,128\nStar,100\nSky,fast\n",
      reason: "Some cells here aren’t BPM numbers.",
      choices: [
        ["*Keep as BPM", "The other cells come in as BPM numbers."],
        ["Make it a text field", "The cells stay as written."],
      ],
    },
  ],
  [
    "listWords, in the words the picker opens on",
    {
      sheet: 'Title,Platforms,BPM\nRain,"Qwerty, Zorblax",120\nSun,Zorblax,90\n',
      reason: "2 words aren’t platforms you have: Zorblax, Qwerty.",
      choices: [["*Make all 2 new platforms", "Each word gets a dot."]],
    },
  ],
  [
    "listWords, once the column went elsewhere",
    {
      sheet: 'Title,Platforms,BPM\nRain,"Qwerty, Zorblax",120\nSun,Zorblax,90\n',
      steps: () => {
        click("Use it as one column");
        click(/^Skip this column/);
        fireEvent.click(screen.getByRole("button", { name: /^Platforms\. / }));
      },
      reason: "2 words aren’t platforms you have: Zorblax, Qwerty.",
      choices: [
        ["Being skipped", "Picked from the full list."],
        ["*Keep a platform per word", "Each word gets a dot."],
      ],
    },
  ],
  [
    "listWords, more than three",
    {
      sheet: 'Title,Platforms\nRain,"Qwerty, Zorblax, Plinko"\nSun,"Zorblax, Wubwub, Plinko"\nMoon,Zorblax\n',
      reason: "4 words aren’t platforms you have: Zorblax, Plinko, Qwerty and 1 more.",
      choices: [["*Make all 4 new platforms", "Each word gets a dot."]],
    },
  ],
  [
    "listWords, with a known service the catalogue lacks",
    {
      sheet: 'Title,Platforms\nRain,"Pond5, Zorblax"\nSun,Zorblax\n',
      reason: "2 words aren’t platforms you have: Zorblax, Pond5.",
      choices: [["*Make all 2 new platforms", "Each word gets a dot."]],
    },
  ],
  [
    "displaced",
    {
      sheet: "Title,Date,Added\nRain,07.05.2023,2023-05-09\nSun,,2023-05-10\nMoon,,2023-05-11\n",
      steps: () => {
        click(/^Use this one instead/);
        click("Next column");
      },
      reason: "Was Date. Date took it.",
      choices: [
        ["*Give Date back", "Date goes back to being skipped."],
        ["Leave it skipped", "Nothing from it is imported."],
      ],
    },
  ],
];

describe("a column that needs a look", () => {
  it.each(rows)("%s", async (_, row) => {
    for (const name of row.platforms ?? []) await addPlatform(wizard.db, name);
    const file = wizard.sheetFile("sheet.csv", row.sheet);
    render(
      <ConfirmProvider>
        <ImportWizard db={wizard.db} source={await readSpreadsheetFile(file)} lists={[{ id: "stocks", name: "Stocks", color: null }]} activeListId="all" onCancel={() => {}} onDone={() => {}} />
      </ConfirmProvider>,
    );
    await screen.findByRole("table");
    fireEvent.click(screen.getByRole("button", { name: /^Look at 1 column/ }));
    row.steps?.();
    expect(picker()!.querySelector(".import-picker-reason")?.textContent).toBe(row.reason);
    expect(choices()).toEqual(row.choices);
  });
});
