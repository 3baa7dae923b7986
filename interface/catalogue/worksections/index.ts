// The track card's "To-do" and "Fix notes" sections, and playing a track from a time.
// The main window registers `WorkSections` with the card (`setCardWorkSections`).
// Other features import this folder only through this file.
import "./worksections.css";
export { TodoSection, AddRow, templateChoice, addedMessage, type TodoSectionProps, type EditRule } from "./TodoSection";
export { FixSection, newFixSeconds, type FixSectionProps } from "./FixSection";
export { WorkSections, workSections, type SectionPlan } from "./WorkSections";
export * from "./player";
export { movedOrder, nearestRow, useRowDrag, ROW_DRAG_PX } from "./rowDrag";
export { GrowingBox } from "./GrowingBox";
