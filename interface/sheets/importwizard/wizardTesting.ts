// The wizard's tests against the real catalogue: before each test a fresh catalogue and an
// empty folder for the sheet, the guide marked seen (so the wizard opens on the sheet) and
// usage events answered here. Read `db` and write sheets with `sheetFile` inside the tests.
import { mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Database } from "../../shell/host";
import { setTransport } from "../../shell/host";
import { loadTexts } from "../../shell/texts";
import { useTestCatalog } from "../../testing/testCatalog";

export function useWizardCatalogue(): { readonly db: Database; sheetFile(name: string, text: string): string } {
  let dir = "";
  beforeAll(() => loadTexts());
  beforeEach(() => {
    localStorage.clear();
    localStorage.setItem("kt.importIntro", "seen");
    dir = mkdtempSync(path.join(tmpdir(), "tw-wizard-"));
  });
  // Registered after the clearing above, so the catalogue opens on clean storage, and before
  // the transport below, which wraps the new catalogue's.
  const catalogue = useTestCatalog();
  beforeEach(() => {
    const inner = setTransport({
      request(cmd, args) {
        return cmd === "usage_record" ? Promise.resolve("null") : inner.request(cmd, args);
      },
    });
  });
  return {
    get db() {
      return catalogue.db;
    },
    sheetFile(name, text) {
      const file = path.join(dir, name);
      writeFileSync(file, text);
      return file;
    },
  };
}
