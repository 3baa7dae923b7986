// The wizard's tests against the real catalogue: before each test a fresh catalogue and an
// empty folder for the sheet, the guide marked seen (so the wizard opens on the sheet) and
// usage events answered here. Read `db` and write sheets with `sheetFile` inside the tests.
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { setTransport } from "../../shell/host";
import { loadTexts } from "../../shell/texts";
import { freshCatalogue, type CatalogueFixture } from "../../testing/catalogue";

export function useWizardCatalogue(): { readonly db: CatalogueFixture["db"]; sheetFile(name: string, text: string): string } {
  let fixture: CatalogueFixture | null = null;
  let dir = "";
  beforeAll(() => loadTexts());
  beforeEach(async () => {
    localStorage.clear();
    localStorage.setItem("kt.importIntro", "seen");
    fixture = await freshCatalogue();
    dir = mkdtempSync(path.join(tmpdir(), "tw-wizard-"));
    const inner = setTransport({
      request(cmd, args) {
        return cmd === "usage_record" ? Promise.resolve("null") : inner.request(cmd, args);
      },
    });
  });
  afterEach(async () => {
    await fixture?.stop();
    fixture = null;
  });
  return {
    get db() {
      if (!fixture) throw new Error("the test catalogue is not open");
      return fixture.db;
    },
    sheetFile(name, text) {
      const file = path.join(dir, name);
      writeFileSync(file, text);
      return file;
    },
  };
}
