// The main window hands the platforms it loads to the music files' platform words.
import { isPlatformWord } from "../../files/names";
import { resetCatalogStoreForTests } from "../../catalogue/store";
import { insertRow, useTestCatalog } from "../../testing/testCatalog";
import { MainStore } from "./mainStore";

const cat = useTestCatalog();

beforeEach(() => {
  localStorage.clear();
  resetCatalogStoreForTests();
});

function store(): MainStore {
  return new MainStore({ open: async () => cat.db, playSound: () => {}, recordUsage: () => {} });
}

it("takes the catalogue's platforms, names and codes, at every reload", async () => {
  const s = store();
  await s.start();
  // An empty catalogue keeps the built-in platforms.
  expect([isPlatformWord("AudioJungle"), isPlatformWord("P5"), isPlatformWord("Bandcamp")]).toEqual([true, true, false]);

  await insertRow(cat.db, "platforms", { id: "p1", name: "Bandcamp (self)", code: "BC" });
  await s.reloadCatalog();
  expect([isPlatformWord("Bandcamp"), isPlatformWord("bc"), isPlatformWord("AudioJungle")]).toEqual([true, true, false]);

  await cat.db.execute("DELETE FROM platforms");
  await s.reloadCatalog();
  expect([isPlatformWord("Bandcamp"), isPlatformWord("AudioJungle")]).toEqual([false, true]);
  s.dispose();
});
