// Interface entry, first form: opens the catalogue (its first open applies the schema
// steps), then shows the Platforms tab in its plain frame. The window frame, the main
// window and the side window replace this.
import { useEffect } from "react";
import { createRoot } from "react-dom/client";
import { openCatalog } from "../catalogue/catalogStore";
import type { Database } from "./host/database";
import { uiLog } from "./host/uiLog";
import { PlatformsFrame } from "./PlatformsFrame";

function Entry({ db, error }: { db: Database | null; error: string | null }) {
  // Marks the document once the view over the opened catalogue is in place.
  useEffect(() => {
    document.documentElement.dataset.catalog = db ? "open" : "failed";
  }, [db, error]);
  return db ? <PlatformsFrame db={db} /> : <PlatformsFrame />;
}

async function start(): Promise<void> {
  let db: Database | null = null;
  let error: string | null = null;
  try {
    db = await openCatalog();
  } catch (e) {
    error = e instanceof Error ? e.message : String(e);
    uiLog("error", `catalog open failed: ${error}`);
  }
  const root = document.getElementById("root");
  if (root) createRoot(root).render(<Entry db={db} error={error} />);
}

void start();
