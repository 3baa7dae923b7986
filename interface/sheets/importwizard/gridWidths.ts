// Widths of the preview grid's columns: a floor by what the column becomes, raised to fit its
// header's two lines as they are set in the grid's fonts.

import type { ImportTarget } from "../columns";

export const GUTTER = 40;
const HEADER_ALLOWANCE = 240;
export const PHRASE_FONT = '600 11px "Montserrat", "Segoe UI", Roboto, sans-serif';
export const HEADER_FONT = '700 13.5px "Montserrat", "Segoe UI", Roboto, sans-serif';

export type Measure = (text: string, font: string) => number;

const RIGHT_ALIGNED = new Set(["bpm", "year", "catalogNumber", "durations"]);

// Track fields whose cells are numbers and lengths: narrow, and set to the right.
export const isNumberColumn = (t: ImportTarget) => t.kind === "track" && RIGHT_ALIGNED.has(t.key);

export function floorWidth(target: ImportTarget, isTitle: boolean): number {
  if (isTitle) return 230;
  if (target.kind === "platformList") return 290;
  if (isNumberColumn(target)) return 110;
  if (target.kind === "platform" || target.kind === "check" || target.kind === "newCheck" || target.kind === "newField") return 150;
  return 132;
}

export interface WidthInput {
  target: ImportTarget;
  isTitle: boolean;
  // The header as shown ("(no name)" for an empty one) and the phrase as one line.
  header: string;
  phrase: string;
  skipped: boolean;
  done: boolean;
  needsLook: boolean;
}

export function columnWidth(c: WidthInput, measure: Measure): number {
  const phrase = measure(c.phrase, PHRASE_FONT) + 31 + (c.skipped ? 15 : 0) + (c.done ? 15 : 0);
  const header = Math.min(measure(c.header, HEADER_FONT), HEADER_ALLOWANCE) + 40 + (c.needsLook ? 13 : 0);
  return Math.ceil(Math.max(floorWidth(c.target, c.isTitle), phrase, header));
}

let canvas: HTMLCanvasElement | null = null;
// The width of a text in a font; without a drawing surface (a test document), an estimate
// from the font's size.
export const measureText: Measure = (text, font) => {
  try {
    canvas ??= document.createElement("canvas");
    const ctx = canvas.getContext?.("2d");
    if (ctx) {
      ctx.font = font;
      return ctx.measureText(text).width;
    }
  } catch {
    // fall through to the estimate
  }
  const size = Number(/(\d+(?:\.\d+)?)px/.exec(font)?.[1] ?? 13);
  return [...text].length * size * 0.6;
};
