// From a folder tree on disk, read by the real index_place through the test host, to the
// findings and the scan model.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, beforeAll, expect, it } from "vitest";

import { setTransport, type Transport } from "../../shell/host";
import { TestHost } from "../../testing/testhost";
import { readPlaceIndex } from "../disk";
import { buildScanModel } from "../scanmodel";
import { buildFindings } from ".";

let host: TestHost;
let previous: Transport;
let root: string;

beforeAll(() => {
  host = new TestHost();
  previous = setTransport(host.transport());
  root = mkdtempSync(path.join(tmpdir(), "tunewell-findings-"));
  const files: [string, number][] = [
    ["Night Drive/Night Drive.als", 10],
    ["Night Drive/Renders/Night Drive.wav", 400],
    ["Night Drive/Renders/Night Drive.mp3", 100],
    ["Night Drive/Renders/Night Drive Loop.wav", 300],
    ["Night Drive/Stems/Night Drive Kick.wav", 50],
    ["Night Drive/Stems/Night Drive Bass.wav", 60],
    ["Night Drive/Night Drive copy.wav", 400],
    ["Sunrise Glow/Sunrise Glow.wav", 200],
    ["Sunrise Glow/Pond5/Sunrise Glow 30s.wav", 20],
    ["Splice/Kick 01.wav", 5],
    ["Ocean/Ocean Tide.als", 10],
  ];
  for (const [rel, size] of files) {
    const file = path.join(root, rel);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, Buffer.alloc(size));
  }
});

afterAll(async () => {
  setTransport(previous);
  await host.stop();
  rmSync(root, { recursive: true, force: true });
});

it("a folder tree read from disk gives its songs, and the catalogue's tracks tie to them", async () => {
  const index = await readPlaceIndex(root);
  const indexes = [index];
  const scan = buildFindings(indexes);
  const at = (rel: string) => path.join(root, rel);
  // ‘Ocean Tide.als’ in ‘Ocean’ takes the folder's shorter title.
  expect(scan.findings.map((f) => [f.id, f.from, f.draft]).sort()).toEqual([
    ["d:night drive", "project", false],
    ["d:ocean", "project", true],
    ["d:sunrise glow", "renders", false],
  ]);
  const night = scan.findings.find((f) => f.id === "d:night drive")!;
  expect(night.files.versionsFolder).toBe(at("Night Drive/Renders"));
  expect(night.files.versions.map((v) => [v.path, v.size]).sort()).toEqual([
    [at("Night Drive/Renders/Night Drive Loop.wav"), 300],
    [at("Night Drive/Renders/Night Drive.wav"), 400],
  ]);
  expect(night.files.stemsFolder).toBe(at("Night Drive/Stems"));
  expect(night.files.projectFile).toBe(at("Night Drive/Night Drive.als"));
  expect(night.files.copies).toEqual([{ path: at("Night Drive/Night Drive copy.wav"), size: 400 }]);
  const sunrise = scan.findings.find((f) => f.id === "d:sunrise glow")!;
  expect(sunrise.files.masters).toEqual([{ path: at("Sunrise Glow/Pond5/Sunrise Glow 30s.wav"), size: 20 }]);
  expect(scan.skipped).toEqual([{ path: at("Splice/Kick 01.wav"), why: "library" }]);

  const tracks = [
    { id: "t1", title: "Night Drive", names: ["Night Drive"], folder: null, files: [] },
    { id: "t2", title: "Lost Tapes", names: ["Lost Tapes"], folder: null, files: [] },
  ];
  const model = buildScanModel(scan, tracks, "all");
  expect(model.ready.map((r) => [r.trackId, r.finding.id])).toEqual([["t1", "d:night drive"]]);
  expect(model.fresh.map((f) => f.id)).toEqual(["d:sunrise glow"]);
  expect(model.drafts.map((f) => f.id)).toEqual(["d:ocean"]);
  expect(model.none).toEqual(["t2"]);
  expect(model.notMusic).toEqual({ library: 1 });
  expect(model.duplicates).toBe(1);
  // Passes over the same scan share one build of the findings and of the model.
  expect(buildFindings(indexes)).toBe(scan);
  expect(buildScanModel(buildFindings(indexes), tracks, "all")).toBe(model);
});
