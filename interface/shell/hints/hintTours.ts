// The guided tours: for each, the steps with the elements they frame, where the card goes,
// and what it says. Texts are English keys; the layer translates them.

import type { TourId } from "./hintSettings";

export interface HintStep {
  id: string;
  anchors: string[];
  side: "right" | "left" | "below" | "inside";
  title: string;
  text: string;
  // The frame stops at this element's visible area.
  clip?: string;
  // The step waits for the user to open a track.
  waitFor?: "track-open";
  // The anchors are inside the track card.
  inCard?: boolean;
  action?: "show-catalog";
}

export const hintTours: Record<TourId, HintStep[]> = {
  empty: [
    {
      id: "doors",
      anchors: ['[data-hint="doors"]'],
      side: "below",
      title: "Bring your tracks in.",
      text: "Add a track you are writing, folders of music, or a spreadsheet. When your tracks are in, a short tour shows the window.",
    },
    {
      id: "add",
      anchors: ['[data-hint="add-track"]'],
      side: "right",
      title: "Add more later.",
      text: "The Add track button is always here. It adds a track by hand, tracks from a folder or another spreadsheet.",
    },
  ],
  window: [
    {
      id: "lists",
      anchors: ['[data-hint="lists"]'],
      side: "right",
      title: "Your lists.",
      text: "A list is a folder for tracks. Each list has its own platforms. Full Catalog shows all tracks.",
    },
    {
      id: "platforms",
      anchors: ['[data-hint="platforms"]'],
      side: "below",
      title: "Your platforms.",
      text: "Each short code is a platform where you upload tracks. Hover over a code to see its full name. You choose the platforms: right-click a list, then Edit list. Or open Settings → Platforms.",
    },
    {
      id: "matrix",
      anchors: ['[data-hint="platforms"]', '[data-hint="row-statuses"]'],
      clip: '[data-hint="tracks"]',
      side: "left",
      title: "One row is one track.",
      text: "Each dot is its status on that platform. Click a dot to switch between Live and To upload. Right-click it for any other status.",
    },
    {
      id: "open",
      anchors: ['[data-hint="tracks"]'],
      side: "inside",
      waitFor: "track-open",
      title: "Open a track.",
      text: "Click a track’s title to see its card.",
    },
    {
      id: "card",
      anchors: ['[data-hint="card"]'],
      side: "left",
      title: "The track card.",
      text: "Everything about one track is here: statuses, releases, metadata, files and codes like ISRC.",
    },
    {
      id: "find",
      anchors: ['[data-hint="search"]', '[data-hint="filters"]'],
      side: "below",
      title: "Find tracks.",
      text: "Search looks through everything on a track. Filters show only the tracks you need: by platform, status, year and more.",
    },
  ],
  board: [
    {
      id: "board",
      anchors: [".ip-board .ip-col"],
      side: "inside",
      title: "Your board.",
      text: "Each column is a stage of work. Drag a track to the next column when it moves on. The Stages button changes the columns.",
    },
    {
      id: "work",
      anchors: ['.panel [data-zone="todo"]', '.panel [data-zone="fix"]', '.panel [data-zone="files"]'],
      side: "left",
      inCard: true,
      title: "The track card.",
      text: "To-do is what is left to finish. A fix note keeps the exact time in the track. Files shows the project and every version.",
    },
    {
      id: "ready",
      anchors: ['[data-hint="mark-ready"]'],
      side: "left",
      inCard: true,
      title: "Mark ready.",
      text: "Press it when the track is finished. The track moves to your catalog. There you mark every platform it goes to.",
    },
  ],
  ready: [
    {
      id: "in-catalog",
      anchors: ['[data-hint="lists"].kt-sbh-row'],
      side: "right",
      action: "show-catalog",
      title: "It is in your catalog now.",
      text: "Open Full Catalog to mark where the track goes.",
    },
  ],
};

export interface TourInputs {
  on: boolean;
  seen: readonly TourId[];
  // The catalogue is open and loaded.
  ready: boolean;
  modal: boolean;
  view: string;
  trackCount: number;
  boardCount: number;
  readyNow: boolean;
}

// The tour the window calls for now, if any.
export function chooseTour(i: TourInputs): TourId | null {
  if (!i.on || !i.ready || i.modal) return null;
  const unseen = (id: TourId) => (i.seen.includes(id) ? null : id);
  if (i.view === "wip") {
    if (i.readyNow && !i.seen.includes("ready")) return "ready";
    return i.boardCount > 0 ? unseen("board") : null;
  }
  if (i.view === "lib") return unseen(i.trackCount > 0 ? "window" : "empty");
  return null;
}
