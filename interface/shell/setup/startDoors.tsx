// The three ways into an empty catalogue, shared by the setup's first step and the
// empty-catalogue screen, with their marks.

import { readStored } from "../../lib/storedValues";

export type DoorId = "scratch" | "folder" | "import";

export interface StartDoor {
  id: DoorId;
  question: string;
  action: string;
  next: string;
  lead: string | null;
  description: string;
}

// Texts are English keys; views translate them.
export const startDoors: readonly StartDoor[] = [
  {
    id: "scratch",
    question: "A track I'm writing",
    action: "Add a track I'm writing",
    next: "Next: a working title.",
    lead: "A working title is enough.",
    description: "The track goes on your board.",
  },
  {
    id: "folder",
    question: "Folders of music",
    action: "Add folders of music",
    next: "Next: choose a folder.",
    lead: null,
    description: "tunewell lists the tracks it finds. Nothing is moved or renamed.",
  },
  {
    id: "import",
    question: "A spreadsheet of my tracks",
    action: "Import a spreadsheet",
    next: "Next: choose the file.",
    lead: "Google Sheets or Excel.",
    description: "You see the result before anything is saved.",
  },
];

const marks: Record<DoorId, string> = {
  scratch: "M8 3v10M3 8h10",
  folder: "M2 4.5h4l1.5 1.5H14v6.5H2z",
  import: "M8 2v7M5 6.5 8 9.5l3-3M2.5 9.5v3.5h11V9.5",
};

export function DoorMark({ door }: { door: DoorId }) {
  return (
    <svg className="door-mark" viewBox="0 0 16 16" width="20" height="20" aria-hidden="true">
      <path d={marks[door]} fill="none" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" strokeLinejoin="round" />
    </svg>
  );
}

// A new catalogue asks for the setup: nothing in it, and the setup not skipped here.
export function needsSetup(trackCount: number, platformCount: number): boolean {
  return trackCount === 0 && platformCount === 0 && readStored("kt.setupSkipped") !== "1";
}
