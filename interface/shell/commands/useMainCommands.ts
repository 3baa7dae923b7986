// The main window's frame and commands as one hook: the frame state (settings window,
// sidebar rail and the narrow flag), AppCommands, the one keydown listener, the body class
// of the rail and the tick replay of check boxes.

import { useEffect, useMemo, useState, useSyncExternalStore, type RefObject } from "react";
import { invoke } from "../host";
import { reducedMotion } from "../frame";
import { makerWebsite } from "../../lib/platform";
import type { MainStore } from "../main/mainStore";
import type { SideMode } from "../../side/window";
import { rememberedTab } from "../settings";
import { makeAppCommands, type AppCommands, type BoardSteps, type ViewCommands } from "./appCommands";
import { backupNowMessage } from "../../services/backups";
import { installCommandKeys } from "./commandKeys";
import { commandEntries } from "./entrySeams";
import { FrameStore, NARROW_QUERY, railCollapsed, type FrameState } from "./frameState";

export const TICK_MS = 400;

export interface MainCommandsOptions {
  switchSideWindow(mode: SideMode): Promise<void>;
  // The shown view's commands and the board's steps, filled by the views.
  viewCommands: RefObject<ViewCommands | null>;
  boardSteps: RefObject<BoardSteps | null>;
  // Views the window can show now.
  viewShown(view: "lib" | "wip" | "rel" | "dash"): boolean;
}

// A check box ticked anywhere replays its tick, unless motion is reduced or it sits in a
// folder-pick list, where a whole column of ticks would flicker.
export function installTickReplay(): () => void {
  const timers = new Set<ReturnType<typeof setTimeout>>();
  const onChange = (e: Event) => {
    const box = e.target;
    if (!(box instanceof HTMLInputElement) || box.type !== "checkbox" || !box.checked) return;
    if (reducedMotion() || box.closest(".fd-pick")) return;
    box.classList.remove("is-ticked");
    box.classList.add("is-ticked");
    const timer = setTimeout(() => {
      timers.delete(timer);
      box.classList.remove("is-ticked");
    }, TICK_MS);
    timers.add(timer);
  };
  document.addEventListener("change", onChange, true);
  return () => {
    document.removeEventListener("change", onChange, true);
    for (const t of timers) clearTimeout(t);
  };
}

export function useMainCommands(
  store: MainStore,
  options: MainCommandsOptions,
): { frame: FrameStore; frameState: FrameState; commands: AppCommands } {
  const [frame] = useState(() => new FrameStore());
  const frameState = useSyncExternalStore(frame.subscribe, frame.getState);
  const { switchSideWindow, viewCommands, boardSteps, viewShown } = options;

  const commands = useMemo(
    () =>
      makeAppCommands({
        store,
        frame,
        rememberedTab,
        viewShown,
        viewCommands: () => viewCommands.current,
        boardSteps: () => boardSteps.current,
        switchSideWindow,
        backupMessage: () => backupNowMessage(store.getState().db),
        openUrl: (url) => invoke("plugin:opener|open_url", { url }),
        website: makerWebsite(),
        entries: commandEntries,
      }),
    [store, frame, viewShown, viewCommands, boardSteps, switchSideWindow],
  );

  useEffect(
    () =>
      installCommandKeys({
        commands,
        boardShown: () => store.getState().view === "wip",
        pendingChanges: () => store.queue.pending,
      }),
    [commands, store],
  );

  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(NARROW_QUERY);
    const follow = () => frame.setNarrow(query.matches);
    follow();
    query.addEventListener?.("change", follow);
    return () => query.removeEventListener?.("change", follow);
  }, [frame]);

  const collapsed = railCollapsed(frameState);
  useEffect(() => {
    document.body.classList.toggle("sb-rail", collapsed);
    return () => document.body.classList.remove("sb-rail");
  }, [collapsed]);

  useEffect(() => installTickReplay(), []);

  return { frame, frameState, commands };
}
