// The main window's side of usage reports: the reports start once the window holds the
// catalogue and the program's version, and the consent prompt opens while the answer is
// not given, the catalogue is on screen, the first-run setup is not showing and no update
// is held for its dialog.

import { useEffect, useRef, useState, type ReactNode } from "react";
import type { Database } from "../host";
import { startUsageReports, usagePrefs } from "../../services/usage";
import { registerUsageDataBlock, UsageConsentPrompt } from "../../services/usageviews";
import { setConsentPromptOpen } from "../../services/updates";

export interface UsageWiringInputs {
  db: Database | null;
  // The catalogue is open and on screen (the setup decided).
  opened: boolean;
  version: string | null;
  setupShowing: boolean;
  // An update found by the update checks and held for the update dialog.
  updateHeld: boolean;
}

export function useUsageWiring({ db, opened, version, setupShowing, updateHeld }: UsageWiringInputs): ReactNode {
  // The About tab's Usage data block joins the settings window with the main window.
  useState(registerUsageDataBlock);
  const [open, setOpen] = useState(false);
  // Once answered in this start, the prompt stays closed until the next start, even when the
  // answer could not be saved: otherwise an unwritable data folder would bring it back after
  // every answer and the program could never be reached.
  const answered = useRef(false);

  useEffect(() => {
    if (!db || version === null) return;
    return startUsageReports(db, version);
  }, [db, version]);

  useEffect(() => {
    if (!db || !opened || open || setupShowing || updateHeld || answered.current) return;
    let live = true;
    usagePrefs().then(
      (prefs) => {
        if (live && !answered.current && prefs.consent === null) setOpen(true);
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [db, opened, open, setupShowing, updateHeld]);

  // The update dialog waits while the prompt is open.
  useEffect(() => {
    setConsentPromptOpen(open);
    return () => setConsentPromptOpen(false);
  }, [open]);

  if (!open) return null;
  return (
    <UsageConsentPrompt
      done={() => {
        answered.current = true;
        setOpen(false);
      }}
    />
  );
}
