// The side window: its view, its data and the protocol with the main window.
// Other features import this folder only through this file.
export * from "./SideWindow";
export * from "./sideData";
export * from "./sideWindow";
export { setFillPanel, type FillPanelRenderer } from "./fillSeam";
