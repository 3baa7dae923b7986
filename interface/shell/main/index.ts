// The main window: its store, loaded catalogue data, library view, side-window link,
// confirmations and notices.
// Other features import this folder only through this file.
export * from "./MainWindow";
export * from "./confirm";
export * from "./sideErrorStrip";
export { setCardFindFiles } from "./playerWiring";
