// The track card of the details panel, its field editors and the date rules.
// Other features import this folder only through this file.
export { TrackCard, bpmFilter, basicsAction, type CardHandle, type TrackCardProps } from "./TrackCard";
export { DatePicker, placePopup, type DatePickerProps } from "./DatePicker";
export * from "./dates";
export * from "./cardSaves";
export { setCardWorkSections, cardWorkSections, type CardWorkContext, type CardWorkRenderer } from "./slots";
