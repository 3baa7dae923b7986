// The tour's frame follows what it points at: placed on each card, again on the interface's
// zoom change, on a resize, and every 200 ms without any event.
import { act, fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";
import { loadTexts } from "../../shell/texts";
import { Tour } from "./Tour";
import type { TourFacts } from "./tourModel";

beforeAll(() => loadTexts());

const facts: TourFacts = { insert: 2, listName: "Stocks", already: 0, policy: "skip", titleCol: "Title", platform: null, list: null, undone: [] };
let where: Record<string, DOMRect>;
const rect = (left: number, top: number, width: number, height: number) => ({ left, top, width, height, right: left + width, bottom: top + height, x: left, y: top, toJSON() {} }) as DOMRect;

beforeEach(() => {
  where = { root: rect(100, 50, 800, 600), result: rect(120, 80, 400, 30), card: rect(0, 0, 300, 150) };
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const key = this.classList.contains("guide-card") ? "card" : this.getAttribute("data-guide") ?? (this.id === "wizard" ? "root" : "");
    return where[key] ?? rect(0, 0, 0, 0);
  });
  Object.assign(window, { innerWidth: 1200, innerHeight: 800 });
});
afterEach(() => vi.restoreAllMocks());

function renderTour() {
  const root = createRef<HTMLDivElement>();
  const ended = { count: 0 };
  render(
    <>
      <div id="wizard" ref={root}>
        <p data-guide="result">line</p>
      </div>
      <Tour root={root} facts={facts} canGoBack={false} onBackToPictures={() => {}} onEnd={() => ended.count++} openPicker={() => {}} closePicker={() => {}} />
    </>,
  );
  return ended;
}

const frame = () => {
  const s = (document.querySelector(".guide-frame") as HTMLElement).style;
  return [s.left, s.top, s.width, s.height].join(" ");
};
const cardAt = () => {
  const s = (document.querySelector(".guide-card") as HTMLElement).style;
  return [s.left, s.top].join(" ");
};

it("frames the whole dialog on the opening card with the card centred, then the summary line with the card below it", () => {
  renderTour();
  expect(frame()).toBe("94px 44px 812px 612px");
  expect(cardAt()).toBe("350px 275px");
  fireEvent.click(screen.getByRole("button", { name: "Show me" }));
  expect(frame()).toBe("114px 74px 412px 42px");
  expect(cardAt()).toBe("114px 128px");
});

it.each([
  ["the zoom change", () => window.dispatchEvent(new Event("kt:zoomchange"))],
  ["a resize", () => window.dispatchEvent(new Event("resize"))],
  ["200 ms passing", () => vi.advanceTimersByTime(200)],
])("places the frame again on %s", (_, happen) => {
  vi.useFakeTimers();
  try {
    renderTour();
    fireEvent.click(screen.getByRole("button", { name: "Show me" }));
    where.result = rect(300, 200, 200, 20);
    expect(frame()).toBe("114px 74px 412px 42px");
    act(() => happen());
    expect(frame()).toBe("294px 194px 212px 32px");
    expect(cardAt()).toBe("294px 238px");
  } finally {
    vi.useRealTimers();
  }
});
