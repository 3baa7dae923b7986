// The paint brush button above the catalogue table and its menu: arm a status, then drag
// across status dots to paint it. The strokes themselves are the table's (it owns the dots);
// this is the brush's button, its menu and its texts.

import { useEffect, useRef } from "react";
import { translate } from "../../shell/texts";
import { DotFace } from "./StatusDot";
import { statusLabels, statusOrder, type Status } from "../statuses";

export type BrushBlock = "not-shown" | "hidden-by-width" | null;

export function brushBlockReason(block: BrushBlock): string | null {
  if (block === "not-shown") return translate("Show Platforms to paint statuses");
  if (block === "hidden-by-width") return translate("Platforms is hidden by the current width. Hide another column or close details to paint.");
  return null;
}

export interface PaintBrushProps {
  armed: Status | null;
  block: BrushBlock;
  menuOpen: boolean;
  // The button was pressed (the table decides what that does).
  onPress: () => void;
  onArm: (status: Status) => void;
  onTurnOff: () => void;
  onCloseMenu: () => void;
}

export function PaintBrush({ armed, block, menuOpen, onPress, onArm, onTurnOff, onCloseMenu }: PaintBrushProps) {
  const root = useRef<HTMLDivElement>(null);
  const reason = brushBlockReason(block);
  const armedLabel = armed ? statusLabels[armed].label : "";
  const label = reason
    ? translate("Paint brush unavailable: {reason}", { reason })
    : armed
      ? translate("Paint brush armed: {status}", { status: armedLabel })
      : translate("Choose paint brush status");
  const title = reason ?? (armed ? translate("Painting {status}. Drag across status dots.", { status: armedLabel }) : translate("Paint statuses across the matrix"));
  const showMenu = menuOpen && (!reason || armed !== null);

  // A mouse press outside the brush closes its menu.
  useEffect(() => {
    if (!menuOpen) return;
    const onDown = (e: MouseEvent) => {
      if (root.current && e.target instanceof Node && root.current.contains(e.target)) return;
      onCloseMenu();
    };
    document.addEventListener("mousedown", onDown, true);
    return () => document.removeEventListener("mousedown", onDown, true);
  }, [menuOpen, onCloseMenu]);

  return (
    <div className="paint-brush" ref={root}>
      <button
        type="button"
        className={["paint-brush-btn", armed ? "is-armed" : "", reason ? "is-blocked" : ""].filter(Boolean).join(" ")}
        aria-pressed={armed !== null}
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={showMenu}
        title={title}
        onClick={onPress}
      >
        <svg className="paint-brush-icon" viewBox="0 0 20 20" width="18" height="18" aria-hidden="true">
          <path d="M13.5 2.5l4 4-8 8-4-4zM5 12l3 3-1.5 1.5C5.5 17.5 3.5 18 2 18c0-1.5.5-3.5 1.5-4.5z" fill="currentColor" />
        </svg>
        {armed && (
          <span className={`pdot pdot-${armed} paint-brush-dot`} aria-hidden="true">
            <DotFace status={armed} />
          </span>
        )}
      </button>
      {showMenu && (
        <div className="paint-brush-menu" role="menu" aria-label={translate("Paint status")}>
          {reason ? <p className="paint-brush-note">{reason}</p> : <div className="paint-brush-heading">{translate("Paint with")}</div>}
          {statusOrder.map((s) => (
            <button
              key={s}
              type="button"
              role="menuitemradio"
              aria-checked={!reason && armed === s}
              className="paint-brush-item"
              onClick={() => onArm(s)}
            >
              <span className={`pdot pdot-${s}`} aria-hidden="true">
                <DotFace status={s} />
              </span>
              {statusLabels[s].label}
            </button>
          ))}
          {armed && (
            <>
              <div role="separator" className="paint-brush-sep" />
              <button type="button" role="menuitem" className="paint-brush-item" onClick={onTurnOff}>
                {translate("Turn off")}
              </button>
            </>
          )}
        </div>
      )}
    </div>
  );
}
