import { clearActionsForTests, noteAction, recentActions } from "./actions";
import { hasSupportForm, supportAddress, supportFormUrl, supportSummary } from "./support";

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

describe("supportFormUrl", () => {
  it.each([
    ["a form without a query", "https://help.example/form", "1.2.0", "a b+c&d", "https://help.example/form?version=1.2.0&system=Linux&summary=a+b%2Bc%26d"],
    ["a form with a query already", "https://help.example/f?lang=en", "1.2.0", "s", "https://help.example/f?lang=en&version=1.2.0&system=Linux&summary=s"],
    ["no version known", "https://help.example/form", "", "s", "https://help.example/form?system=Linux&summary=s"],
    ["no summary", "https://help.example/form", "1.0.0", null, "https://help.example/form?version=1.0.0&system=Linux"],
    ["line feeds and non-Latin text", "https://help.example/form", "1.0.0", "раз\nдва", "https://help.example/form?version=1.0.0&system=Linux&summary=%D1%80%D0%B0%D0%B7%0A%D0%B4%D0%B2%D0%B0"],
  ])("%s", (_, form, version, summary, url) => {
    expect(supportFormUrl(version, summary, form)).toBe(url);
  });

  it("reads the form and the e-mail address from what the host tells the page", () => {
    window.__TUNEWELL__ = { platform: "linux", supportForm: "https://help.example/form", supportEmail: "help@example.test" };
    expect(hasSupportForm()).toBe(true);
    expect(supportAddress()).toBe("help@example.test");
    expect(supportFormUrl("1.0.0", "r")).toBe("https://help.example/form?version=1.0.0&system=Linux&summary=r");
    window.__TUNEWELL__ = { platform: "linux", supportForm: "", supportEmail: "help@example.test" };
    expect(hasSupportForm()).toBe(false);
    delete window.__TUNEWELL__;
    expect(hasSupportForm()).toBe(false);
    expect(supportAddress()).toBe("");
  });
});

describe("supportSummary", () => {
  const face = "😀"; // two UTF-16 units
  it.each([
    ["the log's tail left out and the rest trimmed", "\n  head\nmore  \n--- last 200 lines ---\nlog line", "head\nmore"],
    ["a marker at the very start counts for nothing", "--- last 200 lines ---\nlog", "--- last 200 lines ---\nlog"],
    ["no marker: the whole report", " whole report \n", "whole report"],
    ["exactly 1,200 units stay whole", "x".repeat(1200), "x".repeat(1200)],
    ["1,201 units are cut", "x".repeat(1201), `${"x".repeat(1200)}\n(cut)`],
  ])("%s", (_, report, summary) => {
    expect(supportSummary(report)).toBe(summary);
  });

  it("cuts inside a surrogate pair by units, and the form still opens with it", () => {
    const report = "x".repeat(1199) + face + "tail";
    const summary = supportSummary(report);
    expect(summary).toBe(`${"x".repeat(1199)}${face[0]}\n(cut)`);
    const url = supportFormUrl("1.0.0", summary, "https://help.example/form");
    expect(new URLSearchParams(url.split("?")[1]).get("summary")).toBe(`${"x".repeat(1199)}\uFFFD\n(cut)`);
  });
});
