import { act, fireEvent, render, screen } from "@testing-library/react";
import { useRef } from "react";
import { HighlightNumber, HighlightText, SearchFieldOverlay, SearchHighlight } from "./SearchHighlight";
import { revealTarget } from "./highlightDom";

// A stand-in for the web view's named highlights: jsdom has none.
class FakeHighlight {
  ranges: Range[];
  constructor(...ranges: Range[]) {
    this.ranges = ranges;
  }
}
const registry = new Map<string, FakeHighlight>();
const painted = (name: string) => (registry.get(name)?.ranges ?? []).map((r) => r.toString());

beforeEach(() => {
  registry.clear();
  vi.stubGlobal("Highlight", FakeHighlight);
  vi.stubGlobal("CSS", { highlights: registry });
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const marks = (el: Element) => [...el.querySelectorAll("mark.search-match")].map((m) => m.textContent);

describe("marks in plain text", () => {
  it.each<[string, string, string, "word" | "any", string[]]>([
    ["word starts only", "Dark dark mood", "ark", "word", []],
    ["anywhere in mode any", "Dark dark mood", "ark", "any", ["ark", "ark"]],
    ["a word start", "a dark mood", "dar", "word", ["dar"]],
    ["folding keeps places", "Café Noir", "cafe", "word", ["Café"]],
    ["a dotted capital I is never marked", "İstanbul", "stanbul", "any", []],
  ])("%s", (_n, text, query, mode, expected) => {
    const { container } = render(<HighlightText text={text} query={query} mode={mode} />);
    expect(marks(container)).toEqual(expected);
    expect(container.textContent).toBe(text);
  });

  it.each<[string, string, string[]]>([
    ["12", "12", ["12"]],
    ["12", "#12", ["12"]],
    ["120", "12", []],
  ])("number %s for %s", (number, query, expected) => {
    const { container } = render(<HighlightNumber text={number} query={query} />);
    expect(marks(container)).toEqual(expected);
  });
});

function FieldCard({ value, query }: { value: string; query: string }) {
  const ref = useRef<HTMLInputElement>(null);
  return (
    <div style={{ position: "relative" }}>
      <input aria-label="Title" ref={ref} defaultValue={value} style={{ fontSize: "17px", letterSpacing: "0.5px", color: "rgb(10, 20, 30)" }} />
      <SearchFieldOverlay field={ref} value={value} query={query} />
    </div>
  );
}

describe("field overlays", () => {
  const overlay = () => document.querySelector<HTMLElement>(".search-overlay");

  it("lays the marked text over the field in its own text metrics, and hides while the field has focus", () => {
    render(<FieldCard value="Dark Waters" query="wat" />);
    expect(marks(overlay()!)).toEqual(["Wat"]);
    expect(overlay()!.style.fontSize).toBe("17px");
    expect(overlay()!.style.letterSpacing).toBe("0.5px");
    expect(overlay()!.style.color).toBe("rgb(10, 20, 30)");
    fireEvent.focus(screen.getByRole("textbox", { name: "Title" }));
    expect(overlay()).toBeNull();
    fireEvent.blur(screen.getByRole("textbox", { name: "Title" }));
    expect(overlay()).not.toBeNull();
  });

  it("draws nothing without a match", () => {
    render(<FieldCard value="Dark Waters" query="ark" />);
    expect(overlay()).toBeNull();
  });

  it("measures again 320 ms after it is first shown", () => {
    vi.useFakeTimers();
    render(<FieldCard value="Dark Waters" query="dark" />);
    screen.getByRole("textbox", { name: "Title" }).style.fontSize = "20px";
    expect(overlay()!.style.fontSize).toBe("17px");
    act(() => void vi.advanceTimersByTime(320));
    expect(overlay()!.style.fontSize).toBe("20px");
  });
});

function Card({ query, trackId, onFlash }: { query: string; trackId: string; onFlash?: (ms: number) => void }) {
  const root = useRef<HTMLDivElement>(null);
  const area = useRef<HTMLDivElement>(null);
  return (
    <div ref={area} data-testid="area" style={{ overflow: "auto" }}>
      <div ref={root}>
        <h2>
          <HighlightText text="Dark Waters" query={query} />
        </h2>
        <p data-testid="desc">A dark mood for night drives</p>
        <p data-search-mode="any">Undarkened</p>
        <button>dark</button>
        <input aria-label="Genre" defaultValue="dark" />
        <div style={{ backgroundColor: "rgb(242, 183, 0)" }}>
          <span>
            <b>dark chip</b>
          </span>
        </div>
        <p data-search-skip>dark and skipped</p>
      </div>
      <SearchHighlight root={root} scrollArea={area} query={query} trackId={trackId} onFlash={onFlash} />
    </div>
  );
}

describe("SearchHighlight", () => {
  it("highlights other text of the card, on the accent yellow by its own name, skipping fields, buttons, marks and skipped parts", () => {
    render(<Card query="dark" trackId="t1" />);
    expect(painted("search-match")).toEqual(["dark", "dark"]);
    expect(painted("search-match-on-accent")).toEqual(["dark"]);
  });

  it("follows the card's content at most once per animation frame, and forgets everything without a query", async () => {
    const frames: FrameRequestCallback[] = [];
    vi.stubGlobal("requestAnimationFrame", (cb: FrameRequestCallback) => frames.push(cb));
    vi.stubGlobal("cancelAnimationFrame", () => {});
    const { rerender } = render(<Card query="dark" trackId="t1" />);
    const desc = screen.getByTestId("desc");
    desc.textContent = "dark dark";
    desc.append(" dark");
    await act(async () => {});
    expect(frames).toHaveLength(1);
    frames[0](0);
    expect(painted("search-match")).toEqual(["dark", "dark", "dark", "dark"]);
    rerender(<Card query="" trackId="t1" />);
    expect(registry.size).toBe(0);
  });

  it("260 ms after a track shows, scrolls its first match a third of the way down, then flashes after 340 ms", () => {
    vi.useFakeTimers();
    const onFlash = vi.fn();
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      if (this.dataset.testid === "area") return { top: 100, height: 300 } as DOMRect;
      return { top: this.tagName === "MARK" ? 700 : 900 } as DOMRect;
    });
    const scrollTo = vi.fn();
    HTMLElement.prototype.scrollTo = scrollTo;
    render(<Card query="dark" trackId="t1" onFlash={onFlash} />);
    act(() => void vi.advanceTimersByTime(259));
    expect(scrollTo).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(scrollTo).toHaveBeenCalledWith({ top: 700 - 100 - 100, behavior: "smooth" });
    act(() => void vi.advanceTimersByTime(339));
    expect(onFlash).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(onFlash).toHaveBeenCalledWith(1700);
  });

  it.each<[string, number, number | null]>([
    ["just inside the top margin", 108, null],
    ["just inside the bottom margin", 360, null],
    ["above the top margin", 107, 7 - 100],
    ["below the bottom margin", 361, 261 - 100],
  ])("a match %s", (_n, top, expected) => {
    const got = revealTarget(top, { top: 100, height: 300, scrollTop: 0 });
    expect(got).toBe(expected === null ? null : Math.max(0, expected));
  });
});
