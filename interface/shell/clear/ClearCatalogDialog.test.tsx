import { fireEvent, render, screen } from "@testing-library/react";
import { ClearCatalogDialog, type ClearCounts } from "./ClearCatalogDialog";

function open(counts: ClearCounts) {
  const answers = { cancel: vi.fn(), confirm: vi.fn() };
  render(<ClearCatalogDialog counts={counts} onCancel={answers.cancel} onConfirm={answers.confirm} />);
  return answers;
}

describe("ClearCatalogDialog", () => {
  it.each([
    {
      counts: { tracks: 1, platforms: 1, lists: 1, fields: 1, vocabs: 1 },
      tracks: "1 track, with their statuses, tags, versions, releases and field values.",
      all: "1 track and their releases, 1 platform, 1 list, 1 custom field and 1 custom vocabulary — plus your column order and favorites.",
    },
    {
      counts: { tracks: 1200, platforms: 0, lists: 3, fields: 2, vocabs: 5 },
      tracks: "1,200 tracks, with their statuses, tags, versions, releases and field values.",
      all: "1,200 tracks and their releases, 0 platforms, 3 lists, 2 custom fields and 5 custom vocabularies — plus your column order and favorites.",
    },
  ])("counts $counts.tracks tracks in both scopes", ({ counts, tracks, all }) => {
    const answers = open(counts);
    expect(screen.getByText(tracks)).toBeTruthy();
    expect(screen.getByText("Your platforms, lists, custom fields, vocabularies and column layout.")).toBeTruthy();
    expect(document.activeElement?.textContent).toBe("Cancel");
    fireEvent.click(screen.getByRole("button", { name: "Everything" }));
    expect(screen.getByRole("button", { name: "Everything" }).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText(all)).toBeTruthy();
    expect(screen.getByText("Nothing — the app starts as it did on day one, with one empty list.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Reset everything" }));
    expect(answers.confirm).toHaveBeenCalledWith("all");
  });

  it("confirms tracks only from the start, and Escape cancels", () => {
    const answers = open({ tracks: 2, platforms: 1, lists: 1, fields: 0, vocabs: 0 });
    fireEvent.click(screen.getByRole("button", { name: "Clear tracks" }));
    expect(answers.confirm).toHaveBeenCalledWith("tracks");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(answers.cancel).toHaveBeenCalledTimes(1);
  });
});
