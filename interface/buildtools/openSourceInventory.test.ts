import path from "node:path";
import { buildInventory, hostModules, licenceExpression } from "./openSourceInventory";

const interfaceDir = path.resolve(__dirname, "..");

describe("open-source inventory", () => {
  it("lists the shipped npm packages with their licence texts, the linked Debian packages and the font", () => {
    const { items, texts } = buildInventory(interfaceDir);
    const react = items.find((i) => i.kind === "npm" && i.n === "react");
    expect(react).toMatchObject({ l: "MIT", src: expect.stringMatching(/^https:\/\//) });
    expect(texts[react!.t[0]]).toMatch(/MIT License/);
    // Development tools never ship.
    expect(items.some((i) => i.n === "vitest" || i.n === "typescript")).toBe(false);
    const sqlite = items.find((i) => i.kind === "host" && i.n === "libsqlite3-0");
    expect(sqlite?.v).toMatch(/^3\./);
    expect(items.some((i) => i.kind === "host" && i.n.startsWith("libwebkit2gtk-4.1"))).toBe(true);
    expect(items.filter((i) => i.kind === "font")).toEqual([expect.objectContaining({ n: "Montserrat", l: "OFL-1.1" })]);
    for (const item of items) for (const t of item.t) expect(texts[t]).toBeTruthy();
  });

  it("reads the modules from the program's CMake files, not the fuzzing projects", () => {
    const modules = hostModules(path.resolve(interfaceDir, ".."));
    expect(modules).toEqual(expect.arrayContaining(["sqlite3", "gtk+-3.0", "webkit2gtk-4.1", "libzip"]));
  });

  it.each([
    ["License: Expat\n", "MIT"],
    ["License: LGPL-2+\n\nLicense: BSD-3-clause\n", "LGPL-2.0-or-later AND BSD-3-Clause"],
    ["License: GPL-2+ or LGPL-2.1+\n", "GPL-2.0-or-later AND LGPL-2.1-or-later"],
  ])("turns Debian's licence names into SPDX form: %j", (copyright, expected) => {
    expect(licenceExpression(copyright)).toBe(expected);
  });
});
