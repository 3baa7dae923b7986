import { clearActionsForTests, noteAction, recentActions } from "./actions";
import { hasSupportForm, supportAddress, supportFormLink } from "./support";

describe("the action ring", () => {
  beforeEach(() => clearActionsForTests());

  it("is empty at first and keeps the last five, oldest first, with the time of day", () => {
    expect(recentActions()).toBe("");
    for (let i = 1; i <= 6; i++) noteAction(`action ${i}`, new Date(2026, 0, 2, 9, 5, i));
    expect(recentActions()).toBe(
      ["09:05:02 action 2", "09:05:03 action 3", "09:05:04 action 4", "09:05:05 action 5", "09:05:06 action 6"].join(" · "),
    );
  });
});

describe("supportFormLink", () => {
  const query = (link: string) => new URLSearchParams(link.slice(link.indexOf("?") + 1));
  const long = "x".repeat(1300);
  it.each([
    ["a form without a query", "https://help.example/form", "1.2.0", "summary line", "https://help.example/form?", { version: "1.2.0", system: "Linux", summary: "summary line" }],
    ["a form with a query already", "https://help.example/f?lang=en", "1.2.0", "s", "https://help.example/f?lang=en&", { lang: "en", version: "1.2.0", system: "Linux", summary: "s" }],
    ["no version known", "https://help.example/form", "", "s", "https://help.example/form?", { system: "Linux", summary: "s" }],
    [
      "the log's tail left out and the rest trimmed",
      "https://help.example/form",
      "1.0.0",
      "\n  head\nmore  \n--- last 200 lines ---\nlog line",
      "https://help.example/form?",
      { version: "1.0.0", system: "Linux", summary: "head\nmore" },
    ],
    ["a long report cut", "https://help.example/form", "1.0.0", long, "https://help.example/form?", { version: "1.0.0", system: "Linux", summary: `${"x".repeat(1200)}\n(cut)` }],
  ])("%s", (_, form, version, report, start, fields) => {
    const link = supportFormLink(version, report, form);
    expect(link.startsWith(start)).toBe(true);
    const q = form.includes("?") ? new URLSearchParams(link.slice(link.indexOf("?") + 1)) : query(link);
    expect(Object.fromEntries(q)).toEqual(fields);
  });

  it("reads the form and the e-mail address from what the host tells the page", () => {
    window.__TUNEWELL__ = { platform: "linux", supportForm: "https://help.example/form", supportEmail: "help@example.test" };
    expect(hasSupportForm()).toBe(true);
    expect(supportAddress()).toBe("help@example.test");
    expect(supportFormLink("1.0.0", "r").startsWith("https://help.example/form?version=1.0.0")).toBe(true);
    window.__TUNEWELL__ = { platform: "linux", supportForm: "", supportEmail: "help@example.test" };
    expect(hasSupportForm()).toBe(false);
    delete window.__TUNEWELL__;
    expect(hasSupportForm()).toBe(false);
    expect(supportAddress()).toBe("");
  });
});
