// The main window's side of the export: the export command, the sidebar's and the rows'
// export entries open the export dialog with what the current screen shows and what is
// ticked.

import { useEffect, useState, type MutableRefObject } from "react";
import type { BoardShown } from "../../catalogue/boardview";
import { tableContext } from "../../catalogue/table";
import { ExportDialog, type ExportScope, type ScopeInput } from "../../sheets/export";
import { setCommandEntries, type FrameStore } from "../commands";
import { viewTitle } from "./catalogData";
import type { MainState, MainStore } from "./mainStore";
import { unbuiltSeams } from "./seams";

interface ExportRequest {
  scope: ExportScope;
  listIds: string[];
  scopeInput: ScopeInput;
  viewLabel: string | null;
  viewFiltered: boolean;
}

let opener: ((scope: "all" | "lists" | "selection", ids?: string[]) => void) | null = null;

// The row and list entries are read as the window draws, so they are offered from the
// start; the export command is registered once the main window is mounted.
unbuiltSeams.exportTracks = (scope, ids) => opener?.(scope, ids);

// The settings window lies above every dialog of the main window, so it closes first (as it
// does for an import); the export then starts from the screen behind it.
// `boardView` holds what the board shows while it is on screen (none while it is not shown).
export function useExportDialog(store: MainStore, state: MainState, frame: FrameStore, boardView: MutableRefObject<BoardShown | null>) {
  const [request, setRequest] = useState<ExportRequest | null>(null);

  useEffect(() => {
    setCommandEntries({ exportAll: () => opener?.("all") });
    opener = (scope, ids) => {
      frame.closeSettings();
      const s = store.getState();
      const table = s.view === "lib" ? tableContext() : null;
      const board = s.view === "wip" ? boardView.current : null;
      const ticked = table?.ticked ?? [];
      setRequest({
        scope,
        listIds: scope === "lists" ? [...(ids ?? [])] : [],
        scopeInput: {
          viewIds: table ? [...table.shownIds] : board ? [...board.ids] : null,
          selectionIds: scope === "selection" && ids ? [...ids] : [...ticked],
        },
        viewLabel: table || board ? viewTitle(s.view, s.activeList, s.lists) : null,
        viewFiltered: table
          ? table.search.query.trim() !== "" || table.shownIds.length !== table.search.tracks.length
          : (board?.filtered ?? false),
      });
    };
    return () => {
      opener = null;
    };
  }, [store, frame, boardView]);

  if (!request || !state.db) return null;
  return (
    <ExportDialog
      db={state.db}
      lists={state.lists}
      initialScope={request.scope}
      initialListIds={request.listIds}
      scopeInput={request.scopeInput}
      viewLabel={request.viewLabel}
      viewFiltered={request.viewFiltered}
      onClose={() => setRequest(null)}
      onToast={store.toast}
    />
  );
}
