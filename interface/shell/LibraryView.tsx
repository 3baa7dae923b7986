// The view `lib`: the catalogue table with its status matrix, given what the main window
// holds and the callbacks through which it reports its writes.

import type { MainState, MainStore } from "./mainStore";
import type { Track } from "../catalogue/tracks";
import type { SideMode } from "../side/sideData";

export interface LibraryViewProps {
  store: MainStore;
  state: MainState;
  shown: Track[];
  switchSideWindow: (mode: SideMode) => Promise<void>;
  focusOnList: (listId: string) => void;
}

// The table arrives with its own branch; until it is merged the view is empty.
export function LibraryView(_props: LibraryViewProps) {
  return <div className="library" />;
}
