// The small catalogue the table's end-to-end checks (status_matrix.mjs, table.mjs) make:
// three platforms and one catalogue track, touched long ago, under review on the third.

export const OLD_TOUCHED = "2020-01-01 00:00:00";
export const TRACK = "e2e-night";
export const TITLE = "Night Drive";
export const PLATFORMS = [
  ["e2e-p1", "Pond5", "P5"],
  ["e2e-p2", "Envato", "ENV"],
  ["e2e-p3", "Artlist", "ART"],
];
// The WebDriver key value of Control.
export const CTRL = "\uE009";
