// The parts of the main window's state that its frame and command surface own: the
// settings window (open on a tab, or closed) with its link request, and the sidebar rail.
// The rail is collapsed while the user put it away (kt.sbRail, per computer) or while the
// window is narrow; a narrow window always shows the rail and forgets nothing it stored.

import { readStored, writeStored } from "../../lib/storedValues";

export const RAIL_KEY = "kt.sbRail";
export const NARROW_QUERY = "(max-width: 1140px)";

export interface FrameState {
  // The tab the settings window shows; null while it is closed.
  settingsTab: string | null;
  // Grows with every request to show a tab, so an open window follows a new request
  // even for the tab it was opened on.
  settingsRequest: number;
  // Grows each time a view asks the Files tab for its link step; 0 = no request.
  linkRequest: number;
  railStored: boolean;
  narrow: boolean;
}

export const railCollapsed = (s: FrameState) => s.railStored || s.narrow;

export class FrameStore {
  private state: FrameState = { settingsTab: null, settingsRequest: 0, linkRequest: 0, railStored: readStored(RAIL_KEY) === "1", narrow: false };
  private readonly listeners = new Set<() => void>();

  readonly getState = (): FrameState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  private set(patch: Partial<FrameState>): void {
    this.state = { ...this.state, ...patch };
    for (const l of [...this.listeners]) l();
  }

  // The settings window on a tab; without one the window picks the remembered tab.
  openSettings(tab: string): void {
    this.set({ settingsTab: tab, settingsRequest: this.state.settingsRequest + 1 });
  }

  closeSettings(): void {
    if (this.state.settingsTab !== null || this.state.linkRequest !== 0) this.set({ settingsTab: null, linkRequest: 0 });
  }

  requestLink(): void {
    this.set({ settingsTab: "files", linkRequest: this.state.linkRequest + 1 });
  }

  // The Files tab took the link request; a later one counts as new.
  linkTaken(): void {
    if (this.state.linkRequest !== 0) this.set({ linkRequest: 0 });
  }

  setNarrow(narrow: boolean): void {
    if (narrow !== this.state.narrow) this.set({ narrow });
  }

  // Answers false when the window is too narrow for the sidebar to open.
  toggleRail(): boolean {
    if (this.state.narrow) return false;
    const railStored = !this.state.railStored;
    writeStored(RAIL_KEY, railStored ? "1" : "0");
    this.set({ railStored });
    return true;
  }

  setRail(collapsed: boolean): void {
    if (this.state.narrow || collapsed === this.state.railStored) return;
    this.toggleRail();
  }
}
