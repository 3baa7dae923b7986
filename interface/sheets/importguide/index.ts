// The import guide: the first import's picture dialog (`ImportDialog`), the picture pages and
// the tour the wizard shows (`PicturePages`, `Tour`, `tourFacts`), and `kt.importIntro`.
export { ImportDialog, type ImportDialogProps } from "./ImportDialog";
export { PicturePages, PICTURE_PAGES, type PicturePagesProps } from "./PicturePages";
export { Tour, scrollGrid, type TourProps } from "./Tour";
export { tourFacts, tourCards, cardText, type TourCard, type TourFacts, type TourInput } from "./tourModel";
export { introSeen, markIntroSeen } from "./intro";
