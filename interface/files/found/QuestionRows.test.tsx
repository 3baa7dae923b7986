import { act, fireEvent, render, screen } from "@testing-library/react";
import { useCallback, useState } from "react";
import type { Finding } from "../findings";
import type { PlacePair, Question, ScanTrack } from "../scanmodel";
import { COLLAPSE_MS, PairRow, QuestionRow, type RowAnswer, type RowContext } from "./QuestionRows";

const tracks: ScanTrack[] = [
  { id: "t1", title: "Night Drive", names: ["Night Drive"], catalogNo: "12", year: 2021, folder: null, files: [] },
  { id: "t2", title: "Night Drive", names: ["Night Drive"], catalogNo: "40", year: 2023, folder: null, files: [] },
];

function finding(id: string, folder: string, versions: string[]): Finding {
  return {
    id,
    title: "Night Drive",
    from: "renders",
    files: { versionsFolder: folder, versions: versions.map((path) => ({ path, size: 1 })), stemsFolder: null, stems: [], projectFile: null, projectFolder: null, masters: [], sure: false },
    unnamed: [],
    duplicates: [],
    draft: false,
  };
}

// Holds the answers the way the dialog does and shows the row for one question.
function Harness({ question, busy = false, inNewTrack = false, onAnswered }: { question: Question; busy?: boolean; inNewTrack?: boolean; onAnswered?: (a: string) => void }) {
  const [state, setState] = useState<RowAnswer | undefined>();
  const [pairing, setPairing] = useState<(string | null)[] | undefined>();
  const context: RowContext = { busy, places: [], trackOf: (id) => tracks.find((t) => t.id === id) };
  const onCollapse = useCallback(() => setState((s) => (s ? { ...s, collapsed: true } : s)), []);
  return (
    <QuestionRow
      question={question}
      state={state}
      context={context}
      inNewTrack={inNewTrack}
      pairing={pairing}
      onAnswer={(_q, answer, word) => {
        onAnswered?.(answer);
        setState({ answer, word, collapsed: false });
      }}
      onChange={() => setState(undefined)}
      onCollapse={onCollapse}
      onEditPairing={(q, i, v) => {
        if (q.kind !== "pairs") return;
        setPairing((p) => {
          const next = [...(p ?? q.proposed)];
          next[i] = v;
          return next;
        });
      }}
    />
  );
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("question rows", () => {
  it("an answer locks the choices and shows the confirmation; 260 ms later the row folds with Change, which asks again", () => {
    const q: Question = { kind: "project", key: "project:t1", trackId: "t1", file: "/m/Night/2021-03-04.als", why: "date", has: false, findingId: "d:night" };
    render(<Harness question={q} />);
    expect(screen.getByText("Is “2021-03-04.als” this track’s project? It is named by a date, not by the track.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Use as its project" }));
    expect(screen.getByText("Used as its project.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Leave it" })).toBeNull();
    act(() => vi.advanceTimersByTime(COLLAPSE_MS - 1));
    expect(screen.queryByRole("button", { name: "Change" })).toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByText("Night Drive")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Change" }));
    expect(screen.getByRole("button", { name: "Leave it" })).toBeTruthy();
  });

  it("an unnamed question inside a new track keeps its place after answering, with Change, and never folds", () => {
    const q: Question = { kind: "unnamed", key: "unnamed:d:x", findingId: "d:x", title: "Night Drive", files: ["/m/N/take 1.wav", "/m/N/take 2.wav"] };
    render(<Harness question={q} inNewTrack />);
    expect(screen.getByText(/2 files in its folder don’t carry the track’s name. Add them as versions\?/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add as versions" }));
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getByText("Added as versions.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Change" })).toBeTruthy();
    expect(screen.getByText(/Add them as versions/)).toBeTruthy();
  });

  it("a renamed folders question has no number-and-year note and ends with No, it is not", () => {
    const q: Question = { kind: "folders", key: "folders:t1", trackId: "t1", why: "renamed", options: [finding("d:a", "/m/2021/12. Other name", ["/m/2021/12. Other name/a.wav"])] };
    render(<Harness question={q} />);
    expect(screen.getByRole("radiogroup", { name: "Folder for Night Drive" })).toBeTruthy();
    expect(screen.queryByText(/Its number and year are in the folder’s path./)).toBeNull();
    expect(screen.getByRole("radio", { name: /No, it is not/ })).toBeTruthy();
  });

  it("a copies question notes the folder that holds the number and year", () => {
    const q: Question = {
      kind: "folders",
      key: "folders:t1",
      trackId: "t1",
      why: "copies",
      options: [finding("d:a", "/m/2021/12. Night Drive", ["/m/2021/12. Night Drive/a.wav"]), finding("d:b", "/x/Night Drive", ["/x/Night Drive/a.wav"])],
    };
    render(<Harness question={q} />);
    expect(screen.getByText("Two copies of this track. Pick the one you work in.")).toBeTruthy();
    expect(screen.getAllByText(/Its number and year are in the folder’s path./)).toHaveLength(1);
    expect(screen.getByRole("radio", { name: /Skip this track/ })).toBeTruthy();
  });

  it("twins name each track with its number and confirm with it", () => {
    const q: Question = { kind: "twins", key: "twins:x", trackIds: ["t1", "t2"], finding: finding("d:n", "/m/Night Drive", ["/m/Night Drive/Night Drive.wav"]) };
    render(<Harness question={q} />);
    fireEvent.click(screen.getByRole("radio", { name: /Night Drive #40 2023/ }));
    expect(screen.getByText("Linked to Night Drive #40.")).toBeTruthy();
  });

  it("a pairs question: yes is off with nothing assigned, reads for one track, and answers yes untouched or yes: with the whole pairing", () => {
    const q: Question = {
      kind: "pairs",
      key: "pairs:/m/P",
      dir: "/m/P",
      renders: ["/m/P/Blue 1.wav", "/m/P/Red 2.wav"],
      projects: ["/m/P/Blue.als", "/m/P/Red.als"],
      proposed: ["/m/P/Blue.als", null],
      titles: ["Blue", "Red"],
      trackIds: [null, null],
    };
    const answers: string[] = [];
    const { unmount } = render(<Harness question={q} onAnswered={(a) => answers.push(a)} />);
    expect(screen.getByRole("button", { name: "Yes, add it as a track" })).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Blue 1.wav" }), { target: { value: "\u0000none" } });
    expect((screen.getByRole("button", { name: "Yes, add them as tracks" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByRole("combobox", { name: "Red 2.wav" }), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Yes, add it as a track" }));
    expect(answers).toEqual([`yes:${JSON.stringify([null, ""])}`]);
    expect(screen.getByText("Added as 1 track.")).toBeTruthy();
    unmount();
    render(<Harness question={q} onAnswered={(a) => answers.push(a)} />);
    fireEvent.click(screen.getByRole("button", { name: "Yes, add it as a track" }));
    expect(answers[1]).toBe("yes");
  });

  it("while the dialog applies, no choice responds", () => {
    const q: Question = { kind: "stems", key: "stems:t1", trackId: "t1", folder: "/m/Other/Stems", files: [{ path: "/m/Other/Stems/Kick.wav", size: 1 }] };
    render(<Harness question={q} busy />);
    expect(screen.getByText(/These stems are in “Other”, a folder with another name./)).toBeTruthy();
    expect(screen.getAllByRole("button").every((b) => (b as HTMLButtonElement).disabled)).toBe(true);
  });
});

describe("place pair rows", () => {
  const places = [
    { id: "p1", path: "/music/Main" },
    { id: "p2", path: "/backup/Main copy" },
  ];
  function PairHarness({ pair, onAnswer }: { pair: PlacePair; onAnswer: (to: string | null, word: string) => void }) {
    const [state, setState] = useState<{ to: string | null; word: string; collapsed: boolean } | undefined>();
    const onCollapse = useCallback(() => setState((s) => (s ? { ...s, collapsed: true } : s)), []);
    return (
      <PairRow
        pair={pair}
        state={state}
        places={places}
        crumbPlaces={[]}
        busy={false}
        onAnswer={(_p, to, word) => {
          onAnswer(to, word);
          setState({ to, word, collapsed: false });
        }}
        onChange={() => setState(undefined)}
        onCollapse={onCollapse}
      />
    );
  }

  it.each([
    ["the other holds only copies", 3, 0, "Main copy is a copy."],
    ["both hold their own", 3, 2, "Linked to the files in Main."],
  ])("choosing a folder when %s confirms it; Change clears it", (_, aOwn, bOwn, word) => {
    const pair: PlacePair = { key: "places:p1|p2", a: "p1", b: "p2", questions: ["folders:t1", "folders:t2"], aOwn, bOwn };
    const answers: [string | null, string][] = [];
    render(<PairHarness pair={pair} onAnswer={(to, w) => answers.push([to, w])} />);
    expect(screen.getByText("These two music folders hold the same files for 2 tracks. Which one do you work in?")).toBeTruthy();
    expect(screen.getByRole("radiogroup", { name: "The music folder you work in: Main and Main copy" })).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: /^Main music$/ }));
    expect(answers).toEqual([["p1", word]]);
    act(() => vi.advanceTimersByTime(COLLAPSE_MS));
    expect(screen.getByText("Main and Main copy")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Change" }));
    expect(screen.getByRole("radio", { name: /They are not copies/ })).toBeTruthy();
  });
});
