// Russian texts the interface shows besides those of the eight groups: screen-reader
// pieces, labels of the search sources, the filter bar's and a few messages. Same form as
// the groups.
import type { TextGroup } from "../dictionary";

export const textAdditions: TextGroup = {
  "The catalog could not be opened.": "Не удалось открыть каталог.",
  "Marked {n} tracks ready — moved to the catalog.": "Отмечено готовыми: {n} — перенесены в каталог.",
  "Moved {n} tracks back to in progress.": "Возвращено в работу: {n}.",
  "{n} release|{n} releases": ["{n} релиз", "{n} релиза", "{n} релизов"],
  ". Press ": ". Нажмите ",
  "Control": "Control",
  " Z to undo.": " Z, чтобы отменить.",
  "title": "название",
  "number": "номер",
  "ISWC": "ISWC",
  "Filters": "Фильтры",
  "{n} track in this range|{n} tracks in this range": [
    "{n} трек в этом диапазоне",
    "{n} трека в этом диапазоне",
    "{n} треков в этом диапазоне",
  ],
};
