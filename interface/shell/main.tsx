// Interface entry, first form: opens the catalogue through the database bridge (its first
// open applies the schema steps) and renders. The window frame, the main window and the
// side window replace the view.
import { useEffect } from "react";
import { createRoot } from "react-dom/client";
import { Database } from "./host/database";
import { uiLog } from "./host/uiLog";

const CATALOG = "sqlite:korlem-tracks.db";

function Entry({ error }: { error: string | null }) {
  // Marks the document once the view showing the opened catalogue is in place.
  useEffect(() => {
    document.documentElement.dataset.catalog = error === null ? "open" : "failed";
  }, [error]);
  return (
    <main className="entry">
      <h1>Tunewell</h1>
      <p>{error === null ? "Catalog open." : `The catalog could not be opened: ${error}`}</p>
    </main>
  );
}

async function start(): Promise<void> {
  let error: string | null = null;
  try {
    await Database.load(CATALOG);
  } catch (e) {
    error = e instanceof Error ? e.message : String(e);
    uiLog("error", `catalog open failed: ${error}`);
  }
  const root = document.getElementById("root");
  if (root) createRoot(root).render(<Entry error={error} />);
}

void start();
