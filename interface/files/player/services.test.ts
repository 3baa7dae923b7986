import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { useTestCatalog } from "../../testing/testCatalog";
import { mediaAddress, playerServices } from ".";
import { monoWav } from "../../testing/wav";

// A mono 16-bit WAV of a sine tone.
const wav = (seconds: number, rate = 8000) => monoWav(seconds, rate, (i) => Math.sin((i / rate) * 2 * Math.PI * 440) * 12000);

useTestCatalog();
let dir = "";
beforeEach(() => {
  dir = mkdtempSync(path.join(tmpdir(), "tunewell-player-"));
  window.__TUNEWELL__ = { platform: "linux", mediaBase: "http://127.0.0.1:4000/tok" };
});
afterEach(() => {
  rmSync(dir, { recursive: true, force: true });
  delete window.__TUNEWELL__;
});

describe("the player's services on the real host", () => {
  it("tells a present file, a moved file and a file on an absent drive apart", async () => {
    const song = path.join(dir, "Song", "Night.wav");
    mkdirSync(path.dirname(song));
    writeFileSync(song, wav(1));
    expect(await playerServices.presence(song)).toBe("here");
    expect(await playerServices.presence(path.join(dir, "Song", "Gone.wav"))).toBe("moved");
    expect(await playerServices.presence("/mnt/tunewell-absent-drive-7f3a/Music/Night.wav")).toBe("drive");
    expect(await playerServices.presence("E:\\Music\\Night.wav")).toBe("drive");
  });

  it("admits the file's folder and answers the server's address for it", async () => {
    const song = path.join(dir, "Ünïcode & co", "Night #1.wav");
    mkdirSync(path.dirname(song));
    writeFileSync(song, wav(1));
    const address = await playerServices.source(song);
    expect(address).toBe(mediaAddress(song));
    expect(address).toContain("/%C3%9Cn%C3%AFcode%20%26%20co/Night%20%231.wav");
    expect(await playerServices.source(path.join(dir, "missing", "x.wav"))).toBe(null);
  });

  it("reads 1,000 peak pairs of a made WAV", async () => {
    const song = path.join(dir, "Night.wav");
    writeFileSync(song, wav(2));
    const peaks = await playerServices.peaks(song);
    expect(peaks?.length).toBe(2000);
    expect(Math.max(...peaks!)).toBeGreaterThan(0);
    expect(await playerServices.peaks(path.join(dir, "none.wav"))).toBe(null);
  });
});

describe("media addresses", () => {
  it.each([
    ["/home/u/a b.wav", "http://h/t/home/u/a%20b.wav"],
    ["/m/Песня.wav", "http://h/t/m/%D0%9F%D0%B5%D1%81%D0%BD%D1%8F.wav"],
    ["/m/a~b-c_d.e", "http://h/t/m/a~b-c_d.e"],
    ["/m/100%.wav", "http://h/t/m/100%25.wav"],
  ])("%s", (p, want) => {
    expect(mediaAddress(p, "http://h/t")).toBe(want);
  });

  it("none without a server", () => {
    expect(mediaAddress("/m/a.wav", "")).toBe(null);
  });
});

describe("the volume setting", () => {
  afterEach(() => localStorage.removeItem("kt.playerVolume"));
  it.each([
    ['{"volume":0.3,"muted":1}', { volume: 0.3, muted: true }],
    ['{"volume":7}', { volume: 1, muted: false }],
    ['{"volume":"loud"}', { volume: 0.8, muted: false }],
    ["not json", { volume: 0.8, muted: false }],
  ])("%s", (text, want) => {
    localStorage.setItem("kt.playerVolume", text);
    expect(playerServices.loadVolume()).toEqual(want);
  });

  it("survives a restart", () => {
    playerServices.saveVolume({ volume: 0.25, muted: true });
    expect(playerServices.loadVolume()).toEqual({ volume: 0.25, muted: true });
  });
});
