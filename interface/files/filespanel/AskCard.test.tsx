import { fireEvent, render, screen } from "@testing-library/react";

import type { Finding } from "../findings";
import { AskCard } from "./AskCard";

const finding = (id: string, title: string, versions = 1): Finding => ({
  id,
  title,
  from: "renders",
  files: {
    versionsFolder: `/m/${title}`,
    versions: Array.from({ length: versions }, (_, i) => ({ path: `/m/${title}/${title} ${i}.wav`, size: 1 })),
    stemsFolder: null,
    stems: [],
    projectFile: null,
    projectFolder: null,
    masters: [],
    sure: true,
  },
  unnamed: [],
  duplicates: [],
  draft: false,
});

describe("the card's ask", () => {
  it("spells the number of tracks in a folder as a word and answers with the chosen finding", () => {
    const onAnswer = vi.fn();
    render(
      <AskCard ask={{ kind: "several", folder: "/m", options: [finding("a", "Rain"), finding("b", "Rain Two", 2)], others: [{ finding: finding("c", "Snow"), title: "Snow" }] }}
        title="Rain" busy={false} onAnswer={onAnswer} />,
    );
    expect(screen.getByRole("heading", { name: "Check" })).toBeTruthy();
    expect(screen.getByText("This folder has files of three tracks. Which one is “Rain”?")).toBeTruthy();
    expect(screen.getByText("Another track in your catalog")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Rain Two/ }));
    expect(onAnswer).toHaveBeenCalledWith("b");
  });

  it.each([
    { n: 1, text: "This file doesn’t carry the track’s name. Add it as a version?", add: "Add as a version" },
    { n: 2, text: "Two files don’t carry the track’s name. Add them as versions?", add: "Add as versions" },
    { n: 7, text: "7 files don’t carry the track’s name. Add them as versions?", add: "Add as versions" },
  ])("asks about $n sound file(s) without the track's name", ({ n, text, add }) => {
    const onAnswer = vi.fn();
    const files = Array.from({ length: n }, (_, i) => `/drop/idea ${i}.wav`);
    render(<AskCard ask={{ kind: "sound", files }} title="Rain" busy={false} onAnswer={onAnswer} />);
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.getByText("idea 0.wav")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: add }));
    expect(onAnswer).toHaveBeenCalledWith("add");
  });
});
