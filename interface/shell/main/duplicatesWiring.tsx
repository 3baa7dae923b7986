// The main window's side of duplicate names: the groups of the loaded name index, the kept
// store, the head's new-duplicates button, and the panel opened from that button, the
// Duplicate names command, a row's duplicate mark or the filter bar (there in its
// in-catalogue form). Keeping and showing again write the kept store and say so; no track
// changes and nothing goes on the undo stack.

import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from "react";
import {
  DUPLICATES_OPENER_ATTR,
  DuplicatesPanel,
  duplicateGroups,
  groupsOfTrack,
  isGroupKept,
  keepGroups,
  keptDuplicates,
  keptOnlyIds,
  showGroupsAgain,
} from "../../catalogue/duplicates";
import { trackBrief } from "../../catalogue/lists";
import { recordUsage } from "../../services/usage";
import { setCommandEntries } from "../commands";
import { translate, translatePlural } from "../texts";
import { ALL } from "./catalogData";
import type { MainState, MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";

interface PanelRequest {
  focusKey: string | null;
  // Opened from the filter bar: no link to the catalogue, no usage event.
  inCatalogue: boolean;
}

type Opener = (request: { trackId?: string; inCatalogue?: boolean }) => void;
let opener: Opener | null = null;

// The table's row marks and the filter bar read these as they draw.
unbuiltSeams.showDuplicates = (trackId) => opener?.({ trackId });
export function openDuplicatesInCatalogue(): void {
  opener?.({ inCatalogue: true });
}

export function useDuplicates(store: MainStore, state: MainState, showFiltered: (quality: string) => void) {
  const kept = useSyncExternalStore(keptDuplicates.subscribe, keptDuplicates.read);
  const groups = useMemo(() => duplicateGroups(state.nameIndex), [state.nameIndex]);
  const newCount = useMemo(() => groups.filter((g) => !isGroupKept(g, kept)).length, [groups, kept]);
  const keptIds = useMemo(() => keptOnlyIds(groups, kept), [groups, kept]);
  const [panel, setPanel] = useState<PanelRequest | null>(null);
  // The track lines walk the whole catalogue after each load: worked out while the panel
  // is open only.
  const panelOpen = panel !== null;
  const briefOf = useMemo(() => (panelOpen ? trackBrief(state.tracks, state.lists) : null), [panelOpen, state.tracks, state.lists]);

  const open = useCallback<Opener>(
    ({ trackId, inCatalogue = false }) => {
      const focusKey = trackId ? (groupsOfTrack(groups, trackId)[0]?.key ?? null) : null;
      setPanel({ focusKey, inCatalogue });
      if (!inCatalogue) recordUsage("duplicates_panel");
    },
    [groups],
  );

  useEffect(() => {
    opener = open;
    setCommandEntries({ showDuplicatesPanel: () => opener?.({}) });
    return () => {
      opener = null;
    };
  }, [open]);

  // The panel belongs to the catalogue view.
  useEffect(() => {
    if (state.view !== "lib") setPanel(null);
  }, [state.view]);

  const keep = useCallback(
    (keys: string[]) => {
      keptDuplicates.write(keepGroups(keptDuplicates.read(), keys, groups));
      store.toast(
        keys.length === 1
          ? translate("Kept. You won’t be told about this name again.")
          : translatePlural(keys.length, "Kept {n} duplicates. You won’t be told about them again.", "Kept {n} duplicates. You won’t be told about them again."),
      );
    },
    [groups, store],
  );
  const showAgain = useCallback(
    (keys: string[]) => {
      keptDuplicates.write(showGroupsAgain(keptDuplicates.read(), keys, groups));
      store.toast(translate("Back among the new duplicates."));
    },
    [groups, store],
  );

  const headButton =
    state.view === "lib" && state.activeList === ALL && newCount > 0 ? (
      <button
        type="button"
        className="dup-head-btn"
        {...{ [DUPLICATES_OPENER_ATTR]: "" }}
        aria-expanded={panel !== null}
        onClick={() => (panel ? setPanel(null) : open({}))}
      >
        {translatePlural(newCount, "{n} new duplicate", "{n} new duplicates")}
      </button>
    ) : null;

  const panelView = panel && briefOf && (
    <DuplicatesPanel
      key={`${panel.focusKey ?? ""}|${panel.inCatalogue}`}
      groups={groups}
      kept={kept}
      briefOf={briefOf}
      focusKey={panel.focusKey}
      onOpenTrack={(id) => store.selectTrack(id)}
      onKeep={keep}
      onShowAgain={showAgain}
      onShowAll={
        panel.inCatalogue
          ? undefined
          : () => {
              setPanel(null);
              showFiltered("dup");
            }
      }
      onClose={() => setPanel(null)}
    />
  );

  return { headButton, panel: panelView, keptIds, hasNew: newCount > 0 };
}
