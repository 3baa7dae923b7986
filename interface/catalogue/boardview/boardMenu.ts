// The card menu: seven groups, separators only between groups that have entries.

import { translate, translatePlural } from "../../shell/texts";
import { keysLabelOf, shortcutLabel } from "../../shell/shortcuts";
import { canStepCards, type BoardColumn } from "../board";
import type { MenuItem, MenuSpec } from "../menus";
import type { Track } from "../store";

export interface CardMenuDeps {
  columns: readonly BoardColumn[];
  hasStages: boolean;
  openTrackId: string | null;
  open(id: string): void;
  moveToStage(ids: string[], stageId: string): void;
  step(ids: string[], dir: -1 | 1): void;
  markReady?: (ids: string[]) => void;
  duplicate(ids: string[]): void;
  copyTitles(titles: string[], several: boolean): void;
  showFiles(path: string): void;
  deleteTracks(ids: string[]): void;
}

export function cardMenu(targets: readonly Track[], deps: CardMenuDeps): MenuSpec {
  const ids = targets.map((t) => t.id);
  const n = targets.length;
  const several = n > 1;
  const groups: MenuItem[][] = [];
  if (!several && targets[0].id !== deps.openTrackId) {
    groups.push([{ id: "open", label: translate("Open"), hint: "↵", onSelect: () => deps.open(targets[0].id) }]);
  }
  if (deps.hasStages) {
    const shared = new Set(
      targets.map((t) => deps.columns.find((c) => c.tracks.some((x) => x.id === t.id))?.stage.id ?? ""),
    );
    const can = canStepCards(deps.columns, ids);
    groups.push([
      {
        id: "move",
        label: translate("Move to stage"),
        items: deps.columns.map((c) => {
          const here = shared.size === 1 && shared.has(c.stage.id);
          return { id: "stage:" + c.stage.id, label: c.stage.name, checked: here, disabled: here, onSelect: () => deps.moveToStage(ids, c.stage.id) };
        }),
      },
      { id: "next", label: translate("Move to next stage"), hint: keysLabelOf("stage-next") ?? undefined, disabled: !can.next, onSelect: () => deps.step(ids, 1) },
      { id: "prev", label: translate("Move to previous stage"), hint: keysLabelOf("stage-prev") ?? undefined, disabled: !can.prev, onSelect: () => deps.step(ids, -1) },
    ]);
  }
  const markReady = deps.markReady;
  if (markReady) {
    groups.push([
      {
        id: "ready",
        label: several ? translate("Mark {n} ready", { n }) : translate("Mark ready"),
        note: translate("Moves it into the catalog"),
        onSelect: () => markReady(ids),
      },
    ]);
  }
  const copy: MenuItem[] = [
    {
      id: "duplicate",
      label: several ? translatePlural(n, "Duplicate {n} tracks", "Duplicate {n} tracks") : translate("Duplicate"),
      hint: shortcutLabel("⌘D"),
      note: translate("Copies what describes the music — not statuses, codes or files"),
      onSelect: () => deps.duplicate(ids),
    },
    {
      id: "copy",
      label: several ? translatePlural(n, "Copy {n} titles", "Copy {n} titles") : translate("Copy title"),
      onSelect: () => deps.copyTitles(targets.map((t) => t.title.trim()).filter(Boolean), several),
    },
  ];
  const folder = !several ? targets[0].folderPath?.trim() : "";
  if (folder) copy.push({ id: "files", label: translate("Show files in File Explorer"), note: folder, onSelect: () => deps.showFiles(folder) });
  groups.push(copy);
  groups.push([
    {
      id: "delete",
      label: several ? translatePlural(n, "Delete {n} tracks", "Delete {n} tracks") : translate("Delete track"),
      hint: shortcutLabel("⌘⌫"),
      danger: true,
      onSelect: () => deps.deleteTracks(ids),
    },
  ]);
  const items: MenuItem[] = [];
  for (const g of groups) {
    if (g.length === 0) continue;
    if (items.length) items.push("sep");
    items.push(...g);
  }
  return { title: several ? translatePlural(n, "{n} track", "{n} tracks") : undefined, items };
}
