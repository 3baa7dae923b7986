// The undo stack: what each catalogue change left to undo and redo. Steps run one at a
// time in their own chain; a failed step leaves both lists as they were, so it can be
// tried again.

export type UndoAction = () => unknown;

export interface UndoEntry {
  msg: string;
  undo: UndoAction;
  redo?: UndoAction;
  // Shown after a successful undo instead of "Undone: {what}."
  undoText?: string | (() => string);
  // Shown after a successful redo instead of "Redone: {what}."
  redoText?: string;
}

export const UNDO_LIMIT = 100;

export class UndoStack {
  private past: UndoEntry[] = [];
  private future: UndoEntry[] = [];
  private chain: Promise<unknown> = Promise.resolve();

  // A new change ends the redo history.
  push(entry: UndoEntry): void {
    this.past.push(entry);
    if (this.past.length > UNDO_LIMIT) this.past.shift();
    this.future = [];
  }

  // Both histories go: their steps belong to a catalogue that no longer exists.
  clear(): void {
    this.past = [];
    this.future = [];
  }

  undo(): Promise<UndoEntry | null> {
    return this.step(async () => {
      const entry = this.past[this.past.length - 1];
      if (!entry) return null;
      await entry.undo();
      remove(this.past, entry);
      if (entry.redo) this.future.push(entry);
      else this.future = [];
      return entry;
    });
  }

  redo(): Promise<UndoEntry | null> {
    return this.step(async () => {
      const entry = this.future[this.future.length - 1];
      if (!entry || !entry.redo) return null;
      await entry.redo();
      remove(this.future, entry);
      this.past.push(entry);
      if (this.past.length > UNDO_LIMIT) this.past.shift();
      return entry;
    });
  }

  get canUndo(): boolean {
    return this.past.length > 0;
  }

  get canRedo(): boolean {
    return this.future.length > 0;
  }

  private step<T>(fn: () => Promise<T>): Promise<T> {
    const run = this.chain.then(fn);
    this.chain = run.catch(() => undefined);
    return run;
  }
}

function remove(list: UndoEntry[], entry: UndoEntry): void {
  const at = list.lastIndexOf(entry);
  if (at >= 0) list.splice(at, 1);
}
