// The document's one hover tip belongs to the window frame, which installs it at load and
// registers its controls here. Views that place tips themselves (status dots, column heads)
// reach it through these calls; before the frame registers, they do nothing, which is what
// a document without hover tips needs.

export interface TipControl {
  showTip(rect: DOMRect, text: string, options?: { align?: "end"; side?: "below" }): void;
  hideTip(): void;
  // Hides the tip and keeps every tip off until released.
  holdTips(): void;
  // Lets tips show again after `delay` ms (450 by default).
  releaseTips(delay?: number): void;
}

let control: TipControl | null = null;

export function setTipControl(next: TipControl | null): void {
  control = next;
}

export function showTip(rect: DOMRect, text: string, options?: { align?: "end"; side?: "below" }): void {
  control?.showTip(rect, text, options);
}
export function hideTip(): void {
  control?.hideTip();
}
export function holdTips(): void {
  control?.holdTips();
}
export function releaseTips(delay = 450): void {
  control?.releaseTips(delay);
}
