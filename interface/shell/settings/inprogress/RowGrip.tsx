// What the stage rows and the template items share: the grip that starts a row's drag, and
// the row's look while a drag is on.

import type { PointerEvent as ReactPointerEvent } from "react";
import { translate } from "../../texts";

export function RowGrip({ onPointerDown }: { onPointerDown(e: ReactPointerEvent<HTMLElement>): void }) {
  return (
    <span className="ip-grip" role="button" tabIndex={-1} aria-label={translate("Drag to reorder")} title={translate("Drag to reorder")} onPointerDown={onPointerDown}>
      ⋮⋮
    </span>
  );
}

export function dragRowClass(base: string, drag: { id: string; over: string | null } | null, id: string): string {
  return base + (drag?.id === id ? " is-dragging" : "") + (drag && drag.over === id && drag.id !== id ? " is-over" : "");
}
