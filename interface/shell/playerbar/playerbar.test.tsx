import { act, fireEvent, render, screen } from "@testing-library/react";
import { setTransport, type Transport } from "../host";
import { resetThrottleForTests } from "../shortcuts";
import { item, makeTestPlayer } from "../../files/player/testPlayer";
import { PlayerContext, PlayerShell, playerKeys, waveformBars } from ".";

type TestPlayer = ReturnType<typeof makeTestPlayer>;
const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

let sent: { cmd: string; args: Record<string, unknown> }[] = [];
let previous: Transport | null = null;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "performance", "Date"] });
  sent = [];
  previous = setTransport({
    async request(cmd, args) {
      sent.push({ cmd, args });
      return "null";
    },
  });
  resetThrottleForTests();
});
afterEach(() => {
  if (previous) setTransport(previous);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function mount(t: TestPlayer, handlers: { onShowTrack?: (id: string) => void; onFindFile?: (id: string) => void } = {}) {
  return render(
    <PlayerContext.Provider value={t.player}>
      <PlayerShell onShowTrack={handlers.onShowTrack ?? (() => {})} onFindFile={handlers.onFindFile ?? (() => {})} />
    </PlayerContext.Provider>,
  );
}

function widthIs(width: number) {
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockReturnValue({
    width, height: 60, left: 0, top: 0, right: width, bottom: 60, x: 0, y: 0, toJSON() {},
  } as DOMRect);
}

async function playing(t: TestPlayer, items = [item("main", 169), item("inst", 169)]) {
  t.player.playItem("t1", "Night Drive", items, 0);
  await settle();
}

describe("the bar's layout", () => {
  it("renders nothing until the player starts, then the bar with its parts", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    const { container } = mount(t);
    expect(container.innerHTML).toBe("");
    await playing(t);
    expect(screen.getByRole("region", { name: "Player" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Previous track (Ctrl + ↑)" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Pause Night Drive, main" }).getAttribute("title")).toBe("Pause (Space)");
    expect(screen.getByRole("slider", { name: "Volume" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Version: main, 1 of 2. Show all versions" })).toBeTruthy();
    expect(document.body.classList.contains("has-player")).toBe(true);
  });

  it("900 pixels wide: no previous/next, no volume slider, a narrow pill", async () => {
    widthIs(900);
    const t = makeTestPlayer();
    mount(t);
    await playing(t);
    expect(screen.queryByRole("button", { name: /Previous track/ })).toBeNull();
    expect(screen.queryByRole("button", { name: /Next track/ })).toBeNull();
    expect(screen.queryByRole("slider", { name: "Volume" })).toBeNull();
    expect(document.querySelector(".ply-vp.is-narrow")).not.toBeNull();
  });

  it("folding shows the progress line and the tab; close removes everything", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    mount(t);
    await playing(t);
    fireEvent.click(screen.getByRole("button", { name: "Hide the player (Ctrl + Alt + P)" }));
    expect(document.body.classList.contains("is-player-hidden")).toBe(true);
    expect(document.querySelector(".ply-line")).not.toBeNull();
    await act(() => vi.advanceTimersByTimeAsync(180));
    expect(screen.queryByRole("region", { name: "Player" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Show the player (Ctrl + Alt + P)" }));
    fireEvent.click(screen.getByRole("button", { name: "Stop and close the player" }));
    expect(t.player.get().shown).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(180));
    expect(document.querySelector(".ply-shell")).toBeNull();
    expect(document.body.classList.contains("has-player")).toBe(false);
  });

  it("previous and next follow the queue: names, unknown names, none", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    mount(t);
    await playing(t);
    const next = () => screen.getByRole("button", { name: "Next track (Ctrl + ↓)" });
    const prev = () => screen.getByRole("button", { name: "Previous track (Ctrl + ↑)" });
    expect(next().getAttribute("title")).toBe("No track below");
    expect(next().getAttribute("aria-disabled")).toBe("true");
    act(() => t.player.setQueue(["t0", "t1", "t2"], () => true, (id) => (id === "t2" ? "Dawn" : null)));
    expect(next().getAttribute("title")).toBe("Next track: Dawn");
    expect(next().getAttribute("aria-disabled")).toBeNull();
    expect(prev().getAttribute("title")).toBe("Previous track");
  });

  it("forget leaves Nothing to play, an off play button and –:––", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    mount(t);
    await playing(t, [item("main", null)]);
    act(() => t.player.forget(["t1"]));
    expect(screen.getByText("Nothing to play")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Play" }).getAttribute("aria-disabled")).toBe("true");
    expect(screen.getByText("–:––")).toBeTruthy();
    expect(screen.getByRole("slider", { name: "Position" }).getAttribute("aria-disabled")).toBe("true");
  });
});

describe("problems", () => {
  it("moved: play is off with its tooltip, loop disabled, Find file… asks for the track", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    const onFindFile = vi.fn();
    mount(t, { onFindFile });
    t.where.set(item("main", 169).path, "moved");
    await playing(t);
    expect(screen.getByText("This file is not where it was.")).toBeTruthy();
    expect(screen.getByText("The drive is here. The file was moved.")).toBeTruthy();
    const play = screen.getByRole("button", { name: /^Play Night Drive/ });
    expect(play.getAttribute("aria-disabled")).toBe("true");
    expect(play.getAttribute("title")).toBe("Find the file to play");
    expect(screen.getByRole("button", { name: "Loop" }).getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "Find file…" }));
    expect(onFindFile).toHaveBeenCalledWith("t1");
  });

  it("drive: names the drive, no button", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    mount(t);
    t.where.set(item("main", 169).path, "drive");
    await playing(t);
    expect(screen.getByText("The drive “Studio” is not connected.")).toBeTruthy();
    expect(screen.getByText("Plug it in and press play. The link stays.")).toBeTruthy();
    expect(document.querySelector(".ply-note-button")).toBeNull();
  });

  it("failed: play stays on and retries, loop usable, Show in Explorer reveals the file", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    mount(t);
    const it1 = item("main", 169);
    t.refused.add(it1.path);
    await playing(t, [it1]);
    expect(screen.getByText("Can’t play this file.")).toBeTruthy();
    expect(screen.getByText("main.wav")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Loop" }).getAttribute("aria-disabled")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Show in Explorer" }));
    expect(sent).toEqual([{ cmd: "reveal_path", args: { path: it1.path } }]);
    t.refused.clear();
    fireEvent.click(screen.getByRole("button", { name: /^Play Night Drive/ }));
    await settle();
    expect(t.player.get()).toMatchObject({ playing: true, problem: null });
  });
});

describe("waveform", () => {
  it.each([
    ["a 2-second file: each bar covers 300 pairs", 2, 300, 300],
    ["a 10-minute file: each bar covers 3 pairs", 600, 300, 3],
  ])("%s", (_name, length, bars, covered) => {
    // One loud pair; the bars that reach it show it.
    const peaks = new Uint8Array(2000);
    peaks[2 * 500] = 200;
    peaks[2 * 500 + 1] = 100;
    const heights = waveformBars(peaks, bars, length);
    expect(heights).toHaveLength(bars);
    const reached = heights.filter((h) => h > 0).length;
    // A bar reaches pair 500 when its window of `covered` pairs holds it.
    expect(reached).toBeGreaterThanOrEqual(Math.floor((covered * bars) / 1000));
    expect(reached).toBeLessThanOrEqual(Math.ceil((covered * bars) / 1000) + 1);
    expect(Math.max(...heights)).toBeCloseTo(1, 5);
  });

  it("no peaks, too few bytes or no bars: no bars", () => {
    expect(waveformBars(null, 10, 10)).toEqual([]);
    expect(waveformBars(new Uint8Array(3), 10, 10)).toEqual([]);
    expect(waveformBars(new Uint8Array(2000), 0, 10)).toEqual([]);
  });

  it("speaks its value and takes the seek keys", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    mount(t);
    await playing(t);
    const slider = screen.getByRole("slider", { name: "Position" });
    expect(slider.getAttribute("aria-valuetext")).toBe("0 seconds of 2 minutes 49 seconds");
    expect(slider.getAttribute("aria-valuemax")).toBe("169");
    fireEvent.keyDown(slider, { key: "End", code: "End" });
    expect(t.player.get().position).toBe(168.5);
  });
});

describe("following playback", () => {
  // A drawing surface that keeps the rectangles filled.
  function recordCanvas() {
    const fills: { x: number; w: number; h: number }[] = [];
    const ctx = { clearRect() {}, fillRect: (x: number, _y: number, w: number, h: number) => void fills.push({ x, w, h }), fillStyle: "" };
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(ctx as unknown as CanvasRenderingContext2D);
    return fills;
  }
  const at = (t: TestPlayer, secs: number) => {
    t.engine().at = secs;
    act(() => t.frame());
  };

  it("the play head, the spoken value and the folded line move with the position, and a move within a pixel draws nothing", async () => {
    widthIs(1200);
    const fills = recordCanvas();
    const t = makeTestPlayer();
    mount(t);
    await playing(t);
    at(t, 84.5);
    const slider = screen.getByRole("slider", { name: "Position" });
    expect(slider.getAttribute("aria-valuetext")).toBe("1 minute 24 seconds of 2 minutes 49 seconds");
    expect(slider.getAttribute("aria-valuenow")).toBe("85");
    // The play head is the last rectangle, one device pixel left of the middle.
    expect(fills.at(-1)).toMatchObject({ x: 599, h: 60 });
    const drawn = fills.length;
    at(t, 84.55);
    expect(fills.length).toBe(drawn);
    at(t, 126.75);
    expect(fills.at(-1)).toMatchObject({ x: 899 });
    expect(slider.getAttribute("aria-valuetext")).toBe("2 minutes 6 seconds of 2 minutes 49 seconds");

    fireEvent.click(screen.getByRole("button", { name: "Hide the player (Ctrl + Alt + P)" }));
    const line = document.querySelector<HTMLElement>(".ply-line-played");
    expect(line?.style.transform).toBe("scaleX(0.75)");
    at(t, 169);
    expect(line?.style.transform).toBe("scaleX(1)");
  });
});

describe("player keys", () => {
  function keys(t: TestPlayer, open: string | null = null) {
    const off = playerKeys(() => open, t.player);
    onTestFinished(off);
    return off;
  }
  const space = (el: Element | Document = document.body) => fireEvent.keyDown(el, { key: " ", code: "Space" });

  it("Space on a focused button presses the button, not play", async () => {
    const t = makeTestPlayer();
    keys(t);
    await playing(t);
    document.body.innerHTML = "<button>Other</button>";
    const event = space(document.querySelector("button")!);
    expect(event).toBe(true); // not claimed
    expect(t.player.get().playing).toBe(true);
  });

  it("Space on a row of another track plays that track; on the loaded one toggles", async () => {
    const t = makeTestPlayer();
    t.tracks.set("t2", { title: "Day", versions: [item("day", 100)] });
    keys(t);
    await playing(t);
    document.body.innerHTML = '<div class="track-row" role="row" tabindex="0" data-track-id="t2"></div><div class="track-row" role="row" tabindex="0" data-track-id="t1"></div>';
    const rows = document.querySelectorAll(".track-row");
    space(rows[1]);
    expect(t.player.get().playing).toBe(false);
    space(rows[0]);
    await settle();
    expect(t.player.get().trackId).toBe("t2");
  });

  it("Space with nothing loaded plays the track open in the panel, else does nothing", async () => {
    const t = makeTestPlayer();
    t.tracks.set("t3", { title: "Open", versions: [item("o", 100)] });
    const off = keys(t, "t3");
    expect(space()).toBe(false);
    await settle();
    expect(t.player.get().trackId).toBe("t3");
    off();
    const u = makeTestPlayer();
    keys(u, null);
    expect(space()).toBe(true);
    expect(u.player.get().shown).toBe(false);
  });

  it("← in a text field moves the caret; ← on the waveform skips 5 s once", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    keys(t);
    mount(t);
    await playing(t);
    act(() => t.player.seek(30));
    const input = document.createElement("input");
    document.body.appendChild(input);
    fireEvent.keyDown(input, { key: "ArrowLeft", code: "ArrowLeft" });
    expect(t.player.get().position).toBe(30);
    fireEvent.keyDown(screen.getByRole("slider", { name: "Position" }), { key: "ArrowLeft", code: "ArrowLeft" });
    expect(t.player.get().position).toBe(25);
    fireEvent.keyDown(document.body, { key: "ArrowRight", code: "ArrowRight", shiftKey: false });
    expect(t.player.get().position).toBe(30);
  });

  it("Ctrl+Alt+P held down toggles the bar at most every 350 ms", async () => {
    const t = makeTestPlayer();
    keys(t);
    await playing(t);
    const press = () => fireEvent.keyDown(document.body, { key: "p", code: "KeyP", ctrlKey: true, altKey: true });
    press();
    expect(t.player.get().hidden).toBe(true);
    vi.advanceTimersByTime(100);
    press();
    vi.advanceTimersByTime(100);
    press();
    expect(t.player.get().hidden).toBe(true);
    vi.advanceTimersByTime(200);
    press();
    expect(t.player.get().hidden).toBe(false);
  });

  it("Ctrl+↓ with nothing loaded plays the first playable track of the queue", async () => {
    const t = makeTestPlayer();
    t.tracks.set("b", { title: "B", versions: [item("b", 10)] });
    t.player.setQueue(["a", "b"], (id) => id === "b");
    keys(t);
    fireEvent.keyDown(document.body, { key: "ArrowDown", code: "ArrowDown", ctrlKey: true });
    await settle();
    expect(t.player.get().trackId).toBe("b");
  });
});

describe("the version picker", () => {
  it("typing a letter jumps to the next label starting with it, wrapping; a row click picks", async () => {
    widthIs(1200);
    const t = makeTestPlayer();
    mount(t);
    await playing(t, [item("Main", 169, { label: "Main" }), item("Inst", 169, { label: "Instrumental" }), item("Intro", 30, { label: "Intro" })]);
    fireEvent.click(screen.getByRole("button", { name: /^Version: Main, 1 of 3/ }));
    const list = screen.getByRole("listbox", { name: "Versions" });
    const cursor = () => list.querySelector(".is-cursor")?.textContent;
    fireEvent.keyDown(list, { key: "i" });
    expect(cursor()).toMatch(/^Instrumental/);
    fireEvent.keyDown(list, { key: "i" });
    expect(cursor()).toMatch(/^Intro/);
    fireEvent.keyDown(list, { key: "i" });
    expect(cursor()).toMatch(/^Instrumental/);
    fireEvent.keyDown(list, { key: "Enter" });
    expect(t.player.get().index).toBe(1);
    expect(screen.getByRole("listbox", { name: "Versions" })).toBeTruthy();
    fireEvent.keyDown(list, { key: "Escape" });
    expect(document.activeElement?.className).toContain("ply-vp-pill");
  });
});
