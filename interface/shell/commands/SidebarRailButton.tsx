// The sidebar's collapse button. A narrow window always shows the rail, so there the
// button is absent. The sidebar places it.

import { translate } from "../texts";

export function SidebarRailButton({ collapsed, narrow, onToggle }: { collapsed: boolean; narrow: boolean; onToggle(): void }) {
  if (narrow) return null;
  return (
    <button
      type="button"
      className="sb-rail-toggle"
      title={collapsed ? translate("Expand sidebar (Tab)") : translate("Collapse sidebar (Tab)")}
      aria-label={collapsed ? translate("Expand sidebar") : translate("Collapse sidebar")}
      onClick={onToggle}
    >
      <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
        <path d={collapsed ? "M6 3.5 10.5 8 6 12.5" : "M10 3.5 5.5 8 10 12.5"} fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round" />
      </svg>
    </button>
  );
}
