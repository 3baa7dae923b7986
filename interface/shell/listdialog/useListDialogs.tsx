// Opens the list dialog and the delete confirmation over the main window: reads what the
// dialog needs when it opens, and hands the answers back to the window's actions.

import { useCallback, useState, type ReactNode } from "react";
import { listColors, nextListColor, type List } from "../../catalogue/lists";
import { listAllPlatforms, listPlatformGroups, type Platform, type PlatformGroup } from "../../catalogue/platforms";
import type { Database } from "../host";
import { translate } from "../texts";
import { DeleteListConfirm } from "./DeleteListConfirm";
import { ListDialog } from "./ListDialog";

export interface ListDialogHost {
  db: Database | null;
  lists: readonly List[];
  listPlatformMap: Record<string, string[]>;
  trackCount(listId: string): number;
  saved(saved: { id: string; name: string; created: boolean }, close: () => void): void;
  reload(): void;
  toast(text: string): void;
  openPlatformSettings(): void;
}

interface EditorState {
  listId?: string;
  name: string;
  color: string;
  platforms: Platform[];
  groups: PlatformGroup[];
  chosen: string[];
}

interface DeleteState {
  list: List;
  trackCount: number;
  answer: { confirm(): void; moveAll(toListId: string): void };
}

export function useListDialogs(host: ListDialogHost) {
  const [editor, setEditor] = useState<EditorState | null>(null);
  const [deleting, setDeleting] = useState<DeleteState | null>(null);
  const { db, lists, listPlatformMap } = host;

  const editList = useCallback(
    (listId?: string) => {
      if (!db) return;
      const list = listId !== undefined ? lists.find((l) => l.id === listId) : undefined;
      if (listId !== undefined && !list) return;
      Promise.all([listAllPlatforms(db), listPlatformGroups(db)]).then(
        ([platforms, groups]) =>
          setEditor({
            listId: list?.id,
            name: list?.name ?? "",
            color: list ? listColors(lists)(list.id) : nextListColor(lists.length),
            platforms,
            groups,
            chosen: list ? (listPlatformMap[list.id] ?? []) : [],
          }),
        (e) => host.toast(translate("Couldn’t save — {error}", { error: e instanceof Error ? e.message : String(e) })),
      );
    },
    [db, lists, listPlatformMap, host],
  );

  const confirmDeleteList = useCallback(
    (listId: string, answer: DeleteState["answer"]) => {
      const list = lists.find((l) => l.id === listId);
      if (list) setDeleting({ list, trackCount: host.trackCount(listId), answer });
    },
    [lists, host],
  );

  let dialog: ReactNode = null;
  if (editor && db)
    dialog = (
      <ListDialog
        db={db}
        listId={editor.listId}
        name={editor.name}
        color={editor.color}
        platforms={editor.platforms}
        groups={editor.groups}
        chosen={editor.chosen}
        onSaved={(saved) => host.saved(saved, () => setEditor(null))}
        onFailed={host.reload}
        onClose={() => setEditor(null)}
        onAddPlatforms={() => {
          setEditor(null);
          host.openPlatformSettings();
        }}
      />
    );
  const confirm = deleting && (
    <DeleteListConfirm
      list={deleting.list}
      trackCount={deleting.trackCount}
      others={lists.filter((l) => l.id !== deleting.list.id)}
      onCancel={() => setDeleting(null)}
      onConfirm={() => {
        setDeleting(null);
        deleting.answer.confirm();
      }}
      onMoveAll={(to) => {
        setDeleting(null);
        deleting.answer.moveAll(to);
      }}
    />
  );

  return {
    editList,
    confirmDeleteList,
    dialogs: (
      <>
        {dialog}
        {confirm}
      </>
    ),
  };
}
