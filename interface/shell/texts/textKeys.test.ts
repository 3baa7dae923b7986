import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { buildDictionary } from "./dictionary";
import { scanSources } from "./keyScan";

const interfaceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const skippedDirs = new Set(["node_modules", "dist", "testing", "bench", "public"]);

function sourceFiles(dir: string): string[] {
  const out: string[] = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) {
      if (!skippedDirs.has(entry.name) && !entry.name.startsWith(".")) out.push(...sourceFiles(full));
    } else if (/\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) && !entry.name.endsWith(".d.ts")) {
      out.push(full);
    }
  }
  return out;
}

const scan = (files: Record<string, string>) => scanSources(new Map(Object.entries(files)));
const keysOf = (code: string) => scan({ "/v/x.tsx": code }).keys.map((k) => k.key);

describe("reading keys from source", () => {
  it.each([
    [`translate("Open")`, ["Open"]],
    [`translate('List "{name}" created.', { name })`, ['List "{name}" created.']],
    ["translate(`Back`)", ["Back"]],
    [`translate(\n  "Two\\nlines",\n  {},\n)`, ["Two\nlines"]],
    [`translate(on ? "Hide" : "Show")`, ["Hide", "Show"]],
    [`translatePlural(n, "{n} track", "{n} tracks", { x })`, ["{n} track|{n} tracks"]],
    [`countText(n, "track", "tracks")`, ["track|tracks"]],
    [`translateParts("Press {key}", { key: <kbd /> })`, ["Press {key}"]],
    [`texts.translate("Dotted")`, ["Dotted"]],
    [`const KEY = "Constant"; translate(KEY)`, ["Constant"]],
    [`const NAMES = { a: "Live", b: "Reject" }; translate(NAMES[s])`, ["Live", "Reject"]],
    [`const NAMES = { a: "Live", b: "Reject" }; translate(NAMES.b)`, ["Reject"]],
    [`const LIST = ["One", "Two"] as const; translate(LIST[i])`, ["One", "Two"]],
    [`const T = [["a", "Alpha"], ["b", "Beta"]] as const; T.map(([id, label]) => translate(label))`, ["Alpha", "Beta"]],
    [`const T = [{ id: 1, name: "Idea" }]; for (const s of T) translate(s.name)`, ["Idea"]],
    [`const T = [{ name: "Mix", items: ["Check mono"] }]; T.map((t) => t.items.map((x) => translate(x)))`, ["Check mono"]],
    [`["One", "Two"].map((n) => translate(n))`, ["One", "Two"]],
    [
      `function f(what: string) { return translate(what); } f("add that list"); f(ok ? "a" : "b")`,
      ["add that list", "a", "b"],
    ],
    [`const f = useCallback((what: string) => translate(what), []); f("save that code")`, ["save that code"]],
    [`translate(name)`, []],
    [`translate(\`Hi \${name}\`)`, []],
    [`other("Not a text")`, []],
    [`let KEY = "Changes"; translate(KEY)`, []],
    [`export function f(what: string) { return translate(what); } f("only here")`, []],
  ])("%s", (code, keys) => {
    expect(keysOf(code)).toEqual(keys);
  });

  it("follows a table imported from another file", () => {
    const result = scan({
      "/v/table.ts": `export const seeds = [{ name: "Idea" }, { name: "Writing" }];`,
      "/v/use.ts": `import { seeds } from "./table"; seeds.map((s) => translate(s.name));`,
    });
    expect(result.keys.map((k) => k.key)).toEqual(["Idea", "Writing"]);
  });

  it("counts the calls whose key is made at run time", () => {
    const result = scan({ "/v/x.ts": `translate(label); translatePlural(n, one, "many"); translate("Fine")` });
    expect(result.unresolved.map((u) => u.text)).toEqual(["translate(label)", `translatePlural(n, one, "many")`]);
  });
});

describe("every text the interface shows", () => {
  const dictionary = buildDictionary();
  const files = sourceFiles(interfaceDir);
  const uses = scanSources(new Map(files.map((file) => [file, readFileSync(file, "utf8")]))).keys.map((u) => ({
    ...u,
    file: path.relative(interfaceDir, u.file),
  }));

  it("is found by the scan", () => {
    // A scan that finds nothing would pass the check below for the wrong reason.
    expect(files.length).toBeGreaterThan(50);
    expect(new Set(uses.map((u) => u.key)).size).toBeGreaterThan(200);
  });

  it("has a Russian entry", () => {
    const missing = uses
      .filter((u) => !dictionary.has(u.key))
      .map((u) => `${u.file}:${u.line} ${JSON.stringify(u.key)}`);
    expect(missing).toEqual([]);
  });

  it("is asked for in the form its entry has", () => {
    // A plural key asked through translate, or a plain key through translatePlural, finds
    // an entry of the wrong shape and shows English.
    const wrong = uses
      .filter((u) => dictionary.has(u.key))
      .filter((u) => u.key.includes("|") !== Array.isArray(dictionary.get(u.key)))
      .map((u) => `${u.file}:${u.line} ${JSON.stringify(u.key)}`);
    expect(wrong).toEqual([]);
  });
});
