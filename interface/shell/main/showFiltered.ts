// Showing the catalogue filtered: all tracks in the catalogue view, Add track and the
// settings window closed, and a filter handed once to the table (Insights' undated tracks,
// the settings' tracks without files, the duplicates panel's shared names).

import { useCallback, useState } from "react";
import type { PendingFacet } from "../../catalogue/search";
import { commandEntries } from "../commands";
import { ALL } from "./catalogData";
import type { MainStore } from "./mainStore";

export function useShowFiltered(store: MainStore, closeSettings: () => void) {
  const [pendingFacet, setPendingFacet] = useState<PendingFacet | null>(null);
  const showFiltered = useCallback(
    (quality: string) => {
      store.setActiveList(ALL);
      store.setView("lib");
      commandEntries.closeAddTrack();
      closeSettings();
      setPendingFacet({ quality: [quality] });
    },
    [store, closeSettings],
  );
  const onPendingFacetConsumed = useCallback(() => setPendingFacet(null), []);
  return { pendingFacet, onPendingFacetConsumed, showFiltered };
}
