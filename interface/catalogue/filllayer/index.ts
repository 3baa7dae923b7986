// Fill mode's click layer: makes a card's marked values paste targets.
// Other features import this folder only through this file.
export { fillClickLayer, collectFillTargets, startFillLayer, type FillPaste, type FillCollection } from "./fillClickLayer";
