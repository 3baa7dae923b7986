// Writes the import guide's two pictures beside this script, as 1920 × 1200 SVG files:
// sheet-map.svg, a producer's spreadsheet of a few tracks with a column per platform
// holding words, and catalog-map.svg, the same tracks in the catalogue view with a status
// dot per platform. Both show the same rows in the same places, so that one fades into the
// other. Run with node when the pictures need to change; the files are what the interface
// ships.

import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const W = 1920;
const H = 1200;
const FONT = "Montserrat, 'DejaVu Sans', Arial, sans-serif";

const platforms = ["Pond5", "Artlist", "Jamendo", "SoundCloud"];
// Title, genre, mood, BPM, a word per platform, notes.
const tracks = [
  ["Night Drive", "Synthwave", "Dreamy", "96", ["yes", "live", "", "yes"], "60s cut"],
  ["Paper Boats", "Acoustic", "Warm", "84", ["yes", "pending", "yes", ""], ""],
  ["Steel City", "Rock", "Driving", "128", ["no", "live", "yes", "yes"], "stems"],
  ["Low Tide", "Ambient", "Calm", "70", ["pending", "", "yes", "no"], ""],
  ["Gold Rush", "Funk", "Upbeat", "110", ["yes", "rejected", "", "yes"], "re-upload"],
  ["First Light", "Cinematic", "Hopeful", "90", ["yes", "live", "yes", "pending"], "trailer"],
  ["Quiet Room", "Piano", "Sad", "66", ["", "", "yes", "yes"], ""],
  ["Backstreet", "Hip hop", "Dark", "92", ["no", "pending", "", "yes"], "clean too"],
];
const statusOf = { yes: "up", live: "up", pending: "pending", rejected: "rej", no: "todo", "": "unk" };

const esc = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const text = (x, y, s, { size = 30, weight = 400, fill = "#222", anchor = "start" } = {}) =>
  `<text x="${x}" y="${y}" font-family="${FONT}" font-size="${size}" font-weight="${weight}" fill="${fill}" text-anchor="${anchor}">${esc(s)}</text>`;
const rect = (x, y, w, h, fill, extra = "") => `<rect x="${x}" y="${y}" width="${w}" height="${h}" fill="${fill}" ${extra}/>`;
const svg = (body) =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}" viewBox="0 0 ${W} ${H}">\n${body.join("\n")}\n</svg>\n`;

// Both pictures share the rows' places: a header band, then one band per track.
const TOP = 250;
const ROW = 100;
const rowY = (i) => TOP + ROW * (i + 1);

function sheetPicture() {
  const cols = [
    ["Title", 360], ["Genre", 200], ["Mood", 170], ["BPM", 110],
    ...platforms.map((p) => [p, 210]), ["Notes", 0],
  ];
  const left = 90;
  let x = left;
  const xs = cols.map(([, w]) => { const at = x; x += w; return at; });
  const out = [rect(0, 0, W, H, "#ffffff")];
  // The program window's bar and the formula line above the cells.
  out.push(rect(0, 0, W, 110, "#1e7145"), text(60, 70, "catalogue.xlsx", { size: 36, weight: 600, fill: "#ffffff" }));
  out.push(rect(0, 110, W, 70, "#f3f3f3"), text(60, 157, "fx", { size: 28, fill: "#888" }), text(140, 157, "Night Drive", { size: 28, fill: "#444" }));
  out.push(rect(0, 180, W, 70, "#e9e9e9"));
  "ABCDEFGHI".split("").forEach((c, i) => out.push(text(xs[i] + 14, 226, c, { size: 26, fill: "#777" })));
  out.push(rect(0, 180, left, H - 180, "#e9e9e9"));
  for (let r = 0; r <= tracks.length; r++) out.push(text(left / 2, TOP + ROW * r + 62, String(r + 1), { size: 26, fill: "#777", anchor: "middle" }));
  // Grid lines.
  for (let r = 0; r <= tracks.length + 1; r++) out.push(rect(0, TOP + ROW * r, W, 2, "#d4d4d4"));
  xs.forEach((at) => out.push(rect(at, 180, 2, H - 180, "#d4d4d4")));
  // The header row, in bold, and the tracks.
  cols.forEach(([name], i) => out.push(text(xs[i] + 18, TOP + 62, name, { size: 32, weight: 700 })));
  tracks.forEach(([title, genre, mood, bpm, marks, notes], r) => {
    const y = rowY(r) + 62;
    out.push(text(xs[0] + 18, y, title, { size: 32 }), text(xs[1] + 18, y, genre, { size: 32 }), text(xs[2] + 18, y, mood, { size: 32 }));
    out.push(text(xs[4] - 18, y, bpm, { size: 32, anchor: "end" }));
    marks.forEach((m, p) => out.push(text(xs[4 + p] + 18, y, m, { size: 32, fill: "#333" })));
    out.push(text(xs[8] + 18, y, notes, { size: 28, fill: "#555" }));
  });
  // The selected cell.
  out.push(rect(xs[0], rowY(0), cols[0][1], ROW, "none", 'stroke="#1e7145" stroke-width="6"'));
  return svg(out);
}

function catalogPicture() {
  const dot = { up: "#3fb950", pending: "#5b9cf0", rej: "#d64541", unk: "rgba(255,255,255,0.22)" };
  const side = 300;
  const cols = [["#", 80], ["Title", 340], ["Genre", 210], ["Mood", 180], ["BPM", 110], ...platforms.map((p) => [p, 150])];
  let x = side + 30;
  const xs = cols.map(([, w]) => { const at = x; x += w; return at; });
  const out = [rect(0, 0, W, H, "#131210")];
  // Title bar, the side bar with lists, and the search line.
  out.push(rect(0, 0, W, 110, "#0a0a09"), text(60, 70, "tunewell", { size: 38, weight: 700, fill: "#f2b700" }));
  out.push(rect(0, 110, side, H - 110, "#1b1a17"));
  ["All tracks", "Stock", "Library", "Singles"].forEach((name, i) => {
    const y = 190 + i * 70;
    if (i === 1) out.push(rect(16, y - 46, side - 32, 64, "rgba(242,183,0,0.14)", 'rx="12"'));
    const colour = ["#f2b700", "#3fb950", "#5b9cf0", "#c678dd"][i];
    out.push(`<circle cx="48" cy="${y - 14}" r="10" fill="${colour}"/>`, text(74, y, name, { size: 30, weight: i === 1 ? 700 : 500, fill: "rgba(255,255,255,0.9)" }));
  });
  out.push(rect(side + 30, 140, 700, 76, "#1b1a17", 'rx="14"'), text(side + 62, 190, "Search tracks", { size: 28, fill: "rgba(255,255,255,0.45)" }));
  // The header row and the tracks, a dot per platform.
  out.push(rect(side, TOP, W - side, ROW, "#1b1a17"));
  cols.forEach(([name], i) => out.push(text(xs[i] + 18, TOP + 62, name, { size: 28, weight: 700, fill: "rgba(255,255,255,0.72)" })));
  tracks.forEach(([title, genre, mood, bpm, marks], r) => {
    const y = rowY(r);
    out.push(rect(side, y + ROW - 2, W - side, 2, "#33312e"));
    out.push(text(xs[0] + 18, y + 62, String(r + 1), { size: 28, fill: "rgba(255,255,255,0.55)" }));
    out.push(text(xs[1] + 18, y + 62, title, { size: 32, weight: 600, fill: "rgba(255,255,255,0.92)" }));
    // Genre and mood as chips.
    [[genre, 2], [mood, 3]].forEach(([word, c]) => {
      const w = Math.min(cols[c][1] - 30, 20 + word.length * 17);
      out.push(rect(xs[c] + 14, y + 28, w, 48, "rgba(255,255,255,0.08)", 'rx="24"'), text(xs[c] + 14 + w / 2, y + 62, word, { size: 24, fill: "rgba(255,255,255,0.85)", anchor: "middle" }));
    });
    out.push(text(xs[5] - 18, y + 62, bpm, { size: 30, fill: "rgba(255,255,255,0.85)", anchor: "end" }));
    marks.forEach((m, p) => {
      const cx = xs[5 + p] + 60;
      const kind = statusOf[m];
      out.push(
        kind === "todo"
          ? `<circle cx="${cx}" cy="${y + 50}" r="15" fill="none" stroke="#f2b700" stroke-width="6"/>`
          : `<circle cx="${cx}" cy="${y + 50}" r="18" fill="${dot[kind]}"/>`,
      );
    });
  });
  return svg(out);
}

writeFileSync(join(here, "sheet-map.svg"), sheetPicture());
writeFileSync(join(here, "catalog-map.svg"), catalogPicture());
