// Where the moved-folders dialog joins the Files tab. Until that dialog registers here the
// tab still says how many tracks are lost, but offers no button that would open it.

import type { ReactNode } from "react";
import type { ScheduleUndo } from "../../catalogue/changes";
import type { Database } from "../../shell/host";
import type { PlaceIndex } from "../disk";

export type MovedSource =
  // Look in indexes already read; `where` says where ("in “Music”").
  | { kind: "read"; indexes: PlaceIndex[]; names: null; where: string }
  // Look in a folder the user chose.
  | { kind: "folder"; path: string };

export interface MovedDialogProps {
  db: Database;
  source: MovedSource;
  onClose(): void;
  onChanged(): void;
  onScheduleUndo: ScheduleUndo;
  onFlash(text: string): void;
  // The user wants to look elsewhere: the tab closes the dialog and asks for a folder.
  onFindElsewhere(): void;
}

export type MovedDialogRenderer = (props: MovedDialogProps) => ReactNode;

let renderer: MovedDialogRenderer | null = null;

export function setMovedFoldersDialog(render: MovedDialogRenderer | null): void {
  renderer = render;
}

export function movedFoldersDialog(): MovedDialogRenderer | null {
  return renderer;
}
