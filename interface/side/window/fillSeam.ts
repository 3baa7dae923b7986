// Fill mode's panel belongs to the fill assistant, which registers it here and draws the
// header itself. Until it does, the window in fill mode shows a bare header and an empty
// body: nothing pretends to paste.

import type { ReactNode } from "react";
import type { SideData } from "./sideData";

export type FillPanelRenderer = (data: SideData | null) => ReactNode;

let fillPanel: FillPanelRenderer | null = null;

export function setFillPanel(render: FillPanelRenderer | null): void {
  fillPanel = render;
}

export function fillPanelRenderer(): FillPanelRenderer | null {
  return fillPanel;
}
