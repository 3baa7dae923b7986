import { describe, expect, it } from "vitest";
import { displayTitle, meaningfulFolderName, projectKey, projectTitle, titleOfName, withoutDatePrefix } from "./titles";

describe("displayTitle", () => {
  it.each<[string, string]>([
    ["Night Drive (120 BPM Am)", "Night Drive"],
    ["Night Drive (Remix)", "Night Drive (Remix)"],
    ["Night Drive [bpm95, F#min]", "Night Drive"],
    ["Night Drive (120 BPM, Am)", "Night Drive"],
    ["Night Drive (Radio Edit)", "Night Drive"],
    ["Night Drive (Am Remix)", "Night Drive (Am Remix)"],
    ["Night Drive_128bpm_Cmaj", "Night Drive"],
    ["Night Drive 90 BPM - Extended Version", "Night Drive"],
    ["Night Drive (1200 bpm)", "Night Drive (1200 bpm)"],
    ["Night Drive (120bpm) Acoustic Version", "Night Drive Acoustic"],
    ["2024-03-05 Night Drive", "Night Drive"],
    ["(120 BPM)", "(120 BPM)"],
    ["", ""],
  ])("%j → %j", (name, title) => {
    expect(displayTitle(name)).toBe(title);
  });
});

describe("titles of names", () => {
  it.each<[string, string]>([
    ["[2024-03-05] Night Drive_Final.wav", "Night Drive"],
    ["2024.03.05_Night Drive", "Night Drive"],
    ["07_Night Drive", "Night Drive"],
    ["2024_Night Drive", "Night Drive"],
    ["12345_Night Drive", "12345 Night Drive"],
    ["01. Night Drive - 30s.wav", "Night Drive"],
  ])("titleOfName(%j) is %j", (name, title) => {
    expect(titleOfName(name)).toBe(title);
  });

  it.each<[string, string]>([
    ["Night Drive (Shorts) copy 2 v3", "Night Drive"],
    ["2023-11-02 Night Drive (final project 2)", "Night Drive"],
    ["Night Drive_12-03", "Night Drive"],
    ["Night Drive (Stock Version)", "Night Drive"],
  ])("projectTitle(%j) is %j", (stem, title) => {
    expect(projectTitle(stem)).toBe(title);
  });

  it("strips a date from a base name", () => {
    expect(withoutDatePrefix("/m/[2024_03_05]_Night Drive")).toBe("Night Drive");
    expect(withoutDatePrefix("D:\\m\\Night Drive")).toBe("Night Drive");
  });

  it.each<[string, string]>([
    ["/m/01. Night Drive.als", "night drive"],
    ["/m/07) Night Drive.als", "night drive"],
    ["/m/3 - Night Drive.als", "night drive"],
    ["/m/12 Night Drive.flp", "night drive"],
    ["/m/1 Night Drive.flp", "1 night drive"],
    ["/m/2024 Night Drive.flp", "2024 night drive"],
  ])("projectKey(%j) is %j", (path, key) => {
    expect(projectKey(path)).toBe(key);
  });
});

describe("meaningfulFolderName", () => {
  it.each<[string, string, string | null]>([
    ["D:\\Music\\Night Drive\\Renders\\Final", "D:\\Music", "Night Drive"],
    ["/home/anna/Music/Night Drive/Bounces", "/home/anna/Music", "Night Drive"],
    ["/home/anna/Music/Exports/Stems", "/home/anna/Music", null],
    ["/home/anna/Music/2024-01-02 Night Drive/", "/home/anna/Music", "Night Drive"],
    ["/home/anna/Music", "/home/anna/Music", null],
    ["Renders", "", null],
  ])("%j under %j is %j", (folder, root, name) => {
    expect(meaningfulFolderName(folder, root)).toBe(name);
  });
});
