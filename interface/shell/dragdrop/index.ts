// The main window's one drag context: tracks onto lists and stages, lists among lists,
// with the drag overlay and the spoken announcements.
// Other features import this folder only through this file.
export * from "./MainDrag";
