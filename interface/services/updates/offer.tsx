// The main window's side of update offers: it registers the handler that holds a found
// update, runs the automatic checks while it lives, and shows the dialog for the held update
// while the usage consent prompt is not open.

import { useEffect, useSyncExternalStore } from "react";
import {
  consentPromptOpen,
  heldUpdate,
  registerUpdateHandler,
  setHeldUpdate,
  startUpdateChecks,
  subscribeUpdateOffer,
} from "./schedule";
import { UpdateDialog } from "./UpdateDialog";

export function useUpdateOffer(): void {
  useEffect(() => {
    const unregister = registerUpdateHandler((update) => setHeldUpdate(update));
    const stop = startUpdateChecks();
    return () => {
      unregister();
      stop();
    };
  }, []);
}

export function UpdateOffer() {
  const update = useSyncExternalStore(subscribeUpdateOffer, heldUpdate);
  const prompt = useSyncExternalStore(subscribeUpdateOffer, consentPromptOpen);
  if (!update || prompt) return null;
  // A new update replaces the dialog, with its counters, as a fresh one.
  return <UpdateDialog key={update.version} update={update} onClose={() => setHeldUpdate(null)} />;
}
