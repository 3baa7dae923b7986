// The side window's header strip, shared by its two modes.
// Other features import this folder only through this file.
export { SideHeader, startsDrag, type SideHeaderProps } from "./SideHeader";
