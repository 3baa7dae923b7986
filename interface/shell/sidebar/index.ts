// The main window's sidebar: views, lists with their counts and menus, the Archive.
// Other features import this folder only through this file.
export * from "./Sidebar";
