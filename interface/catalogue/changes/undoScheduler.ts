// The main window's undo: pushing entries, the countdown card that offers an Undo button,
// the undo and redo requests (run through the change queue, so they wait for queued edits
// and nothing queued later starts before they end), and the routing of the shortcuts
// between a text field's own history and the catalogue's.

import { recordUsage as recordUsageEvent } from "../../services/usage";
import { translate } from "../../shell/texts";
import { FieldHistory, fieldValue, isTextField, type HistoryStep } from "./fieldHistory";
import { UndoStack, type UndoAction, type UndoEntry } from "./undoStack";
import type { WriteQueue } from "./writeQueue";

export type UndoKind = "routine" | "destructive";

export interface UndoOptions {
  // Push without a countdown card; the entry can still be undone.
  quiet?: boolean;
  redo?: UndoAction;
  undoText?: string | (() => string);
  redoText?: string;
}

export type ScheduleUndo = (msg: string, undo: UndoAction, kind?: UndoKind, options?: UndoOptions) => void;

export interface UndoCard {
  id: number;
  msg: string;
  total: number;
  left: number;
}

export interface UndoState {
  card: UndoCard | null;
  paused: boolean;
}

export const CARD_SECONDS: Record<UndoKind, number> = { routine: 6, destructive: 12 };

export interface UndoSchedulerDeps {
  queue: WriteQueue;
  // The main window's one-line notice.
  notice: (text: string) => void;
  fieldHistory?: FieldHistory;
  recordUsage?: (name: string) => void;
}

export function errorText(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (typeof e === "string") return e;
  return String(e);
}

const what = (msg: string) => msg.replace(/[.\s]+$/, "");

export class UndoScheduler {
  readonly stack = new UndoStack();
  readonly fieldHistory: FieldHistory;
  private state: UndoState = { card: null, paused: false };
  private timer: ReturnType<typeof setInterval> | null = null;
  private readonly listeners = new Set<() => void>();
  private nextId = 1;
  private readonly deps: UndoSchedulerDeps;

  constructor(deps: UndoSchedulerDeps) {
    this.deps = deps;
    this.fieldHistory = deps.fieldHistory ?? new FieldHistory();
  }

  readonly schedule: ScheduleUndo = (msg, undo, kind = "routine", options = {}) => {
    this.stack.push({ msg, undo, redo: options.redo, undoText: options.undoText, redoText: options.redoText });
    if (options.quiet) return;
    const total = CARD_SECONDS[kind];
    // A new card counts its own whole seconds: the old card's tick must not carry over,
    // or a card pushed half a second after another would lose half a second.
    this.stopCountdown();
    this.set({ card: { id: this.nextId++, msg, total, left: total }, paused: false });
    this.startCountdown();
  };

  // A stable snapshot, replaced on every change (for useSyncExternalStore).
  readonly getState = (): UndoState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  readonly setPaused = (paused: boolean): void => {
    if (paused !== this.state.paused) this.set({ ...this.state, paused });
  };

  readonly requestUndo = async (): Promise<void> => {
    this.usage("undo");
    this.fieldHistory.appStepped();
    this.set({ card: null, paused: false });
    try {
      const entry = await this.deps.queue.run(() => this.stack.undo());
      this.deps.notice(entry ? undoneText(entry) : translate("Nothing to undo."));
    } catch (e) {
      this.deps.notice(translate("Couldn’t undo — {error}", { error: errorText(e) }));
    }
  };

  readonly requestRedo = async (): Promise<void> => {
    this.usage("redo");
    this.fieldHistory.appStepped();
    this.set({ ...this.state, card: null });
    try {
      const entry = await this.deps.queue.run(() => this.stack.redo());
      this.deps.notice(
        entry ? (entry.redoText ?? translate("Redone: {what}.", { what: what(entry.msg) })) : translate("Nothing to redo."),
      );
    } catch (e) {
      this.deps.notice(translate("Couldn’t redo — {error}", { error: errorText(e) }));
    }
  };

  // The undo or redo shortcut: the focused text field takes the step while its own typing
  // is there to step through; otherwise the catalogue steps. Answers who took it.
  shortcut(step: HistoryStep, doc: Document = document): "field" | "catalog" {
    const el = doc.activeElement;
    if (isTextField(el) && this.fieldHistory.fieldTakes(el, step, fieldValue(el))) {
      doc.execCommand(step);
      return "field";
    }
    void (step === "undo" ? this.requestUndo() : this.requestRedo());
    return "catalog";
  }

  // After the catalogue was emptied: no step of the old one may be undone or redone, and
  // its card goes.
  forgetAll(): void {
    this.stack.clear();
    this.set({ card: null, paused: false });
  }

  dispose(): void {
    this.stopCountdown();
    this.listeners.clear();
  }

  private usage(name: string): void {
    (this.deps.recordUsage ?? recordUsageEvent)(name);
  }

  private set(next: UndoState): void {
    this.state = next;
    if (!next.card) this.stopCountdown();
    for (const l of [...this.listeners]) l();
  }

  private startCountdown(): void {
    if (this.timer !== null) return;
    this.timer = setInterval(() => {
      const { card, paused } = this.state;
      if (!card) return this.stopCountdown();
      if (paused) return;
      const left = card.left - 1;
      this.set(left <= 0 ? { card: null, paused: false } : { card: { ...card, left }, paused });
    }, 1000);
  }

  private stopCountdown(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }
}

function undoneText(entry: UndoEntry): string {
  const custom = typeof entry.undoText === "function" ? entry.undoText() : entry.undoText;
  return custom ?? translate("Undone: {what}.", { what: what(entry.msg) });
}
