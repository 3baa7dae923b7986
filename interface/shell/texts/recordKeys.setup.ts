// Vitest setup for the whole test run: records every key the interface asks for while a
// test file runs, and fails that file when a key has no Russian entry or an entry of the
// other shape (a plural key asked as a plain one, or the reverse) — either would show
// English to a Russian user. A test file that asks for made-up keys on purpose turns the
// recording off with observeKeysForTests(undefined).
import { afterAll, expect } from "vitest";
import { buildDictionary } from "./dictionary";
import { observeKeysForTests } from "./texts";

const asked = new Map<string, { key: string; plural: boolean }>();
observeKeysForTests((key, plural) => asked.set(`${plural}\t${key}`, { key, plural }));

afterAll(() => {
  const dictionary = buildDictionary();
  const wrong = [...asked.values()]
    .filter(({ key, plural }) => !dictionary.has(key) || Array.isArray(dictionary.get(key)) !== plural)
    .map(({ key, plural }) => (plural ? `plural ${key}` : key));
  expect(wrong, "texts asked for without a Russian entry of their form").toEqual([]);
});
