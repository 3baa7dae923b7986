import { createEngine } from "./engine";
import { item, makeTestPlayer } from "./testPlayer";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());
const settle = () => vi.advanceTimersByTimeAsync(0);

describe("starting and stopping", () => {
  it("a second quick press cancels the start: nothing plays and nothing loads", async () => {
    const t = makeTestPlayer();
    t.tracks.set("t1", { title: "Night", versions: [item("main", 169)] });
    const open = t.gatePresence();
    void t.player.playTrack("t1");
    await settle();
    expect(t.player.get()).toMatchObject({ shown: true, trackId: "t1", playing: true, loading: true });
    void t.player.playTrack("t1");
    await settle();
    open();
    await settle();
    expect(t.player.get()).toMatchObject({ playing: false, loading: false });
    expect(t.engine()?.loads ?? []).toHaveLength(0);
  });

  it("a position moved while the file loads is where playback starts", async () => {
    const t = makeTestPlayer();
    const open = t.gatePresence();
    t.player.playItem("t1", "Night", [item("main", 169)], 0);
    t.player.seek(42);
    open();
    await settle();
    expect(t.engine().seeks).toEqual([42]);
    expect(t.player.get()).toMatchObject({ playing: true, loading: false, position: 42 });
  });

  it("a resume shows loading only after 300 ms", async () => {
    const t = makeTestPlayer();
    t.player.playItem("t1", "Night", [item("main", 169)], 0);
    await settle();
    t.player.toggle(); // pause: the element engine lets go of the file
    expect(t.player.get().playing).toBe(false);
    t.engine().hold = true;
    t.player.toggle();
    await settle();
    expect(t.player.get()).toMatchObject({ playing: true, loading: false });
    await vi.advanceTimersByTimeAsync(299);
    expect(t.player.get().loading).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(t.player.get().loading).toBe(true);
    t.engine().finishLoad();
    await settle();
    expect(t.player.get()).toMatchObject({ playing: true, loading: false });
  });

  it("publishes the position on each frame and ends at 0 without going on", async () => {
    const t = makeTestPlayer();
    t.player.playItem("t1", "Night", [item("main", 169), item("inst", 169)], 0);
    await settle();
    t.engine().at = 12.5;
    t.engine().length = 169.4;
    t.frame();
    expect(t.player.get()).toMatchObject({ position: 12.5, duration: 169.4 });
    t.engine().callbacks.onEnded();
    expect(t.player.get()).toMatchObject({ playing: false, position: 0, index: 0 });
    expect(t.engine().mode).toBe(null); // the file was let go
  });

  it("a refused file fails with a toast; toggle retries", async () => {
    const t = makeTestPlayer();
    const it1 = item("main", 60);
    t.refused.add(it1.path);
    t.player.playItem("t1", "Night", [it1], 0);
    await settle();
    expect(t.player.get().problem).toEqual({ kind: "failed", file: "main.wav" });
    expect(t.toasts).toEqual(["Can’t play “main.wav”."]);
    t.refused.clear();
    expect(t.player.toggle()).toBe(true);
    await settle();
    expect(t.player.get()).toMatchObject({ playing: true, problem: null });
  });

  it("an engine error on a present file fails; on a gone file reports it moved", async () => {
    const t = makeTestPlayer();
    const it1 = item("main", 60);
    t.player.playItem("t1", "Night", [it1], 0);
    await settle();
    t.engine().at = 20;
    t.where.set(it1.path, "moved");
    t.engine().callbacks.onError();
    await settle();
    expect(t.player.get()).toMatchObject({ playing: false, position: 20, problem: { kind: "moved" } });
    expect(t.toasts).toEqual([]);
  });
});

describe("engine choice", () => {
  it.each([
    ["a 125 s loop streams", "Loop", 125, false],
    ["a 120 s loop is gapless", "Loop", 120, true],
    ["a 100 s loop is gapless", "Loop 2", 100, true],
    ["a loop of unknown length is gapless", "loop", null, true],
    ["a plain version streams", "Main", 100, false],
  ])("%s", async (_name, label, secs, gapless) => {
    const t = makeTestPlayer();
    t.player.playItem("t1", "Night", [item("v", secs, { label })], 0);
    await settle();
    expect(t.engine().loads[0].options).toMatchObject({ gapless, loop: /loop/i.test(label) });
  });

  it("a path ending in _loop marks a loop", async () => {
    const t = makeTestPlayer();
    t.player.playItem("t1", "Night", [item("v", 30, { label: "Main", path: "/m/Track_loop.wav" })], 0);
    await settle();
    expect(t.player.get().loop).toBe(true);
  });

  it("the real engine falls back to the audio element when there is no web audio", async () => {
    vi.spyOn(HTMLMediaElement.prototype, "play").mockResolvedValue(undefined);
    vi.spyOn(HTMLMediaElement.prototype, "load").mockImplementation(() => {});
    vi.spyOn(HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
    const engine = createEngine({ onEnded() {}, onError() {}, onState() {} });
    await engine.load("http://media.test/a.wav", { gapless: true, loop: true, at: 0, gain: 0.5 });
    expect(engine.mode).toBe("html");
    expect(engine.holdsFile()).toBe(true);
    engine.stop();
    expect(engine.holdsFile()).toBe(false);
    vi.restoreAllMocks();
  });
});

describe("the position between versions", () => {
  it("keeps the place for the same length, starts over for another, recalls it coming back", async () => {
    const t = makeTestPlayer();
    const items = [item("main", 169), item("inst", 169.8), item("cut", 30)];
    t.player.playItem("t1", "Night", items, 0);
    await settle();
    t.engine().at = 60;
    t.player.pickVersion(1);
    await settle();
    expect(t.engine().loads.at(-1)!.options.at).toBe(60);
    t.engine().at = 60;
    t.player.pickVersion(2);
    await settle();
    expect(t.engine().loads.at(-1)!.options.at).toBe(0);
    t.engine().at = 10;
    t.player.pickVersion(0);
    await settle();
    expect(t.engine().loads.at(-1)!.options.at).toBe(60);
  });

  it("a 59.9 s version reached from a 60 s one at 59.8 s starts at 59.65 s", async () => {
    const t = makeTestPlayer();
    t.player.playItem("t1", "Night", [item("a", 60), item("b", 59.9)], 0);
    await settle();
    t.engine().at = 59.8;
    expect(t.player.stepVersion(1)).toBe(true);
    await settle();
    expect(t.engine().loads.at(-1)!.options.at).toBeCloseTo(59.65, 5);
    expect(t.player.stepVersion(1)).toBe(false);
    expect(t.player.get().index).toBe(1);
  });
});

describe("files that go away", () => {
  it("a file moved while paused is reported moved at the next play, keeping the position", async () => {
    const t = makeTestPlayer();
    const it1 = item("main", 169);
    t.player.playItem("t1", "Night", [it1], 0);
    await settle();
    t.engine().at = 33;
    t.player.toggle();
    expect(t.player.get()).toMatchObject({ playing: false, position: 33 });
    t.where.set(it1.path, "moved");
    t.player.toggle();
    await settle();
    expect(t.player.get()).toMatchObject({ playing: false, loading: false, position: 33, problem: { kind: "moved" } });
  });

  it("a drive unplugged while paused shows on recheck with its label, and clears when back", async () => {
    const t = makeTestPlayer();
    const it1 = item("main", 169, { path: "E:\\Music\\Night.wav" });
    t.player.playItem("t1", "Night", [it1], 0);
    await settle();
    t.player.toggle();
    t.where.set(it1.path, "drive");
    await t.player.recheck();
    expect(t.player.get().problem).toEqual({ kind: "drive", drive: "E:" });
    t.where.set(it1.path, "moved");
    await t.player.recheck();
    expect(t.player.get().problem).toEqual({ kind: "moved" });
    t.where.delete(it1.path);
    await t.player.recheck();
    expect(t.player.get()).toMatchObject({ problem: null, playing: false });
  });

  it("element seeks check presence once and coalesce into the last position", async () => {
    const t = makeTestPlayer();
    t.player.playItem("t1", "Night", [item("main", 169)], 0);
    await settle();
    const asked = t.presenceAsked.length;
    const open = t.gatePresence();
    t.player.seek(10);
    t.player.seek(20);
    t.player.skip(5);
    expect(t.player.get().position).toBe(25);
    open();
    await settle();
    expect(t.presenceAsked.length - asked).toBe(1);
    expect(t.engine().seeks).toEqual([25]);
  });
});

describe("tracks, the queue and the connection", () => {
  it("stepTrack with nothing loaded plays the first playable track; an empty queue answers false", async () => {
    const t = makeTestPlayer();
    expect(await t.player.stepTrack(1)).toBe(false);
    t.tracks.set("b", { title: "B", versions: [item("b1", 10), item("b2", 200)] });
    t.player.setQueue(["a", "b", "c"], (id) => id !== "a", (id) => id.toUpperCase());
    expect(t.player.neighbourTitle(1)).toBe("B");
    expect(await t.player.stepTrack(1)).toBe(true);
    expect(t.player.get()).toMatchObject({ trackId: "b", title: "B", index: 1 });
  });

  it("after the loaded track is filtered out, next plays the track now in its place", async () => {
    const t = makeTestPlayer();
    for (const id of ["a", "b", "c", "d"]) t.tracks.set(id, { title: id, versions: [item(id, 10)] });
    t.player.setQueue(["a", "b", "c", "d"], () => true);
    await t.player.playTrack("b");
    t.player.setQueue(["a", "c", "d"], () => true);
    expect(t.player.neighbour(1)).toBe("c");
    expect(t.player.neighbour(-1)).toBe("a");
    expect(await t.player.stepTrack(1)).toBe(true);
    expect(t.player.get().trackId).toBe("c");
  });

  it("stepTrack skips tracks without versions and gives up after 40", async () => {
    const t = makeTestPlayer();
    const ids = Array.from({ length: 45 }, (_, i) => `t${i}`);
    t.tracks.set("t44", { title: "last", versions: [item("x", 10)] });
    t.player.setQueue(ids, () => true);
    expect(await t.player.stepTrack(1)).toBe(false);
    t.tracks.set("t39", { title: "fortieth", versions: [item("y", 10)] });
    expect(await t.player.stepTrack(1)).toBe(true);
    expect(t.player.get().trackId).toBe("t39");
  });

  it("a track without versions says so", async () => {
    const t = makeTestPlayer();
    t.tracks.set("t1", { title: "Empty", versions: [] });
    expect(await t.player.playTrack("t1")).toBe(false);
    expect(t.toasts).toEqual(["This track has no versions to play."]);
  });

  it("filesChanged keeps the same item by id, else label; a changed path stops playback", async () => {
    const t = makeTestPlayer();
    const before = [item("v1", 100), item("v2", 60)];
    t.player.playItem("t1", "Night", before, 1);
    await settle();
    t.tracks.set("t1", { title: "Night", versions: [item("v0", 30), { ...before[1], path: "/media/u/Studio/New/v2.wav" }, before[0]] });
    await t.player.filesChanged("t1");
    expect(t.player.get()).toMatchObject({ index: 1, playing: false });
    t.player.toggle();
    await settle();
    t.tracks.set("t1", { title: "Night", versions: [{ ...item("other", 60), label: "v2", path: t.player.get().items[1].path }] });
    await t.player.filesChanged("t1");
    expect(t.player.get()).toMatchObject({ index: 0, playing: true });
  });

  it("forget keeps the bar empty; detached removes it", async () => {
    const t = makeTestPlayer();
    t.player.playItem("t1", "Night", [item("main", 60)], 0);
    await settle();
    t.player.forget(["t2"]);
    expect(t.player.get().trackId).toBe("t1");
    t.player.forget(["t1"]);
    expect(t.player.get()).toMatchObject({ shown: true, trackId: null, items: [], playing: false });
    t.player.playItem("t1", "Night", [item("main", 60)], 0);
    await settle();
    t.player.detached("t1");
    expect(t.player.get()).toMatchObject({ shown: false, trackId: null });
    expect(t.engines[0].closed).toBe(true);
  });
});

describe("volume", () => {
  it("moving the slider un-mutes, except to 0; every change is saved", async () => {
    const t = makeTestPlayer({ volume: 0.5, muted: true });
    t.player.playItem("t1", "Night", [item("main", 60)], 0);
    await settle();
    expect(t.engine().gain).toBe(0);
    t.player.setVolume(0);
    expect(t.player.get()).toMatchObject({ volume: 0, muted: true });
    t.player.setVolume(0.5);
    expect(t.player.get()).toMatchObject({ volume: 0.5, muted: false });
    expect(t.engine().gain).toBeCloseTo(0.316, 3);
    t.player.toggleMute();
    expect(t.engine().gain).toBe(0);
    expect(t.saved).toEqual([
      { volume: 0, muted: true },
      { volume: 0.5, muted: false },
      { volume: 0.5, muted: true },
    ]);
  });
});
