// A path cell's button: a file icon for the project file, a folder icon for the folders and
// the name; dimmed with the reason when it can't open.

import { translate } from "../../shell/texts";
import type { PathCell } from "./pathCells";

const stroke = { fill: "none", stroke: "currentColor", strokeWidth: 1.4, strokeLinejoin: "round" } as const;

function PathIcon({ file }: { file: boolean }) {
  return (
    <svg className="path-icon" width={13} height={13} viewBox="0 0 16 16" aria-hidden="true">
      {file ? <path d="M4 2h5.5L12.5 5v9h-8.5zM9.5 2v3h3" {...stroke} /> : <path d="M2 4.5h4.5l1.5 1.5h6v7.5h-12z" {...stroke} />}
    </svg>
  );
}

export function PathCellButton({ cell, brushOn, onOpen }: { cell: PathCell; brushOn: boolean; onOpen(path: string): void }) {
  const off = brushOn ? translate("Brush is on.") : cell.off;
  return (
    <button
      type="button"
      className="path-btn"
      disabled={off !== null}
      title={off ?? cell.hover}
      aria-label={cell.label}
      onClick={(e) => {
        e.stopPropagation();
        onOpen(cell.path);
      }}
    >
      <PathIcon file={cell.file} /> {cell.name}
    </button>
  );
}
