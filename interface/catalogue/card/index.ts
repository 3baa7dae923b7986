// The track card of the details panel, its field editors and the date rules.
// Other features import this folder only through this file.
export { TrackCard, bpmFilter, basicsAction, type CardHandle, type TrackCardProps, type FillProps } from "./TrackCard";
export { DatePicker, placePopup, type DatePickerProps } from "./DatePicker";
export { FieldRow, CopyButton, AutoText, CheckRow, copyText } from "./fieldParts";
export { VocabPicker, addVocabText } from "./VocabPicker";
export { TagLineEditor, parseTags } from "./TagLineEditor";
export { suggestTags, wordStems, tagGraph, type TagGraph } from "./tagSuggest";
export * from "./dates";
export * from "./cardSaves";
export {
  setCardWorkSections,
  cardWorkSections,
  setCardFilesSection,
  cardFilesSection,
  setCardReleasesBlock,
  cardReleasesBlock,
  type CardWorkContext,
  type CardWorkRenderer,
  type CardFilesRenderer,
  type CardFilesContext,
  type CardReleasesRenderer,
  type CardReleasesContext,
} from "./slots";
