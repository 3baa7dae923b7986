// The In progress board as the main window shows it: columns of cards, search, ticks, the
// card menu, keyboard moves and drops onto stages.
// Other features import this folder only through this file.
export { BoardView, cardHit, type BoardViewProps, type BoardCommands, type BoardShown } from "./BoardView";
export { BoardCard, CardBody, UntouchedBadge, metaText } from "./BoardCard";
export type { RenameAnswer } from "./ColumnNameEditor";
