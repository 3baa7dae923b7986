// What the table's end-to-end checks (status_matrix.mjs, table.mjs) share: the catalogue
// they make (three platforms and one catalogue track, touched long ago, under review on the
// third) and the undo key press.

export const OLD_TOUCHED = "2020-01-01 00:00:00";
export const TRACK = "e2e-night";
export const TITLE = "Night Drive";
export const PLATFORMS = [
  ["e2e-p1", "Pond5", "P5"],
  ["e2e-p2", "Envato", "ENV"],
  ["e2e-p3", "Artlist", "ART"],
];

// Ctrl+Z as one WebDriver key action sequence ("\uE009" is Control).
export const CTRL_Z = [
  {
    type: "key",
    id: "keyboard",
    actions: [
      { type: "keyDown", value: "\uE009" },
      { type: "keyDown", value: "z" },
      { type: "keyUp", value: "z" },
      { type: "keyUp", value: "\uE009" },
    ],
  },
];
