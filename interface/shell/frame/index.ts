// The window frame: window controls and operations, pixel snapping, the interface size and
// the stored look (appearance, reduced motion), document-wide behaviours.
// Other features import this folder only through this file.
export * from "./InterfaceSizeSlider";
export * from "./WindowControls";
export * from "./appearance";
export * from "./behaviours";
export * from "./motion";
export * from "./pixelSnap";
export * from "./windowOps";
