// Which history an undo or redo shortcut belongs to: the focused text field's own, while
// the user's typing there is still undoable, or the catalogue's. Fed by document-wide
// focus, before-input and input listeners that run before the views see the events.

const TEXT_INPUT_TYPES = new Set(["text", "search", "url", "email", "tel", "number", "password"]);

export function isTextField(el: Element | null | undefined): el is HTMLElement {
  if (!el) return false;
  if (el instanceof HTMLTextAreaElement) return true;
  if (el instanceof HTMLInputElement) {
    const type = el.getAttribute("type");
    return type === null || TEXT_INPUT_TYPES.has(type.toLowerCase());
  }
  if (el instanceof HTMLElement) {
    if (el.isContentEditable) return true;
    const editable = el.getAttribute("contenteditable");
    return editable === "" || editable === "true" || editable === "plaintext-only";
  }
  return false;
}

export function fieldValue(el: HTMLElement): string {
  if (el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement) return el.value;
  return el.textContent ?? "";
}

export type HistoryStep = "undo" | "redo";

export class FieldHistory {
  private tracked: Element | null = null;
  // The field's value before the user's first own edit since it was focused.
  private base: string | undefined;
  // The field's own undo steps that can be redone.
  private redoable = 0;

  focus(el: Element | null): void {
    if (el === this.tracked) return;
    this.tracked = el;
    this.base = undefined;
    this.redoable = 0;
  }

  beforeInput(el: Element | null, inputType: string, valueBefore: string): void {
    if (!isTextField(el) || inputType.startsWith("history")) return;
    if (el !== this.tracked) this.focus(el);
    if (this.base === undefined) this.base = valueBefore;
    this.redoable = 0;
  }

  input(el: Element | null, inputType: string): void {
    if (el !== this.tracked) return;
    if (inputType === "historyUndo") this.redoable += 1;
    else if (inputType === "historyRedo") this.redoable = Math.max(0, this.redoable - 1);
  }

  // True when the step belongs to the field: a redo while the field has its own steps to
  // redo, an undo while the user's typing is still there to undo.
  fieldTakes(el: Element | null, step: HistoryStep, current: string): boolean {
    if (el === null || el !== this.tracked) return false;
    if (step === "redo") return this.redoable > 0;
    return this.base !== undefined && current !== this.base;
  }

  // After a catalogue undo or redo the next shortcut is the catalogue's again.
  appStepped(): void {
    this.base = undefined;
    this.redoable = 0;
  }
}

// Installs the capturing listeners; answers a function that removes them.
export function watchFieldHistory(doc: Document, history: FieldHistory): () => void {
  const onFocus = (e: Event) => history.focus(e.target instanceof Element ? e.target : null);
  const onBeforeInput = (e: Event) => {
    const el = e.target instanceof Element ? e.target : null;
    if (!isTextField(el)) return;
    history.beforeInput(el, (e as InputEvent).inputType ?? "", fieldValue(el));
  };
  const onInput = (e: Event) => {
    history.input(e.target instanceof Element ? e.target : null, (e as InputEvent).inputType ?? "");
  };
  doc.addEventListener("focusin", onFocus, true);
  doc.addEventListener("beforeinput", onBeforeInput, true);
  doc.addEventListener("input", onInput, true);
  return () => {
    doc.removeEventListener("focusin", onFocus, true);
    doc.removeEventListener("beforeinput", onBeforeInput, true);
    doc.removeEventListener("input", onInput, true);
  };
}
