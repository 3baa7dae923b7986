// Russian texts the interface shows besides those of the eight groups: screen-reader
// pieces, labels of the search sources, the filter bar's and a few messages. Same form as
// the groups.
import type { TextGroup } from "../dictionary";

export const textAdditions: TextGroup = {
  "Finish": "Завершить",
  "Couldn’t reach {host}. Check your connection and try again.": "Не удалось связаться с {host}. Проверьте подключение и попробуйте ещё раз.",
  "…": "…",
  "The catalog could not be opened.": "Не удалось открыть каталог.",
  "{n} release|{n} releases": ["{n} релиз", "{n} релиза", "{n} релизов"],
  ". Press ": ". Нажмите ",
  "Control": "Control",
  " Z to undo.": " Z, чтобы отменить.",
  "title": "название",
  "number": "номер",
  "ISWC": "ISWC",
  "Filters": "Фильтры",
  "Couldn’t open the site — {error}": "Не удалось открыть сайт — {error}",
  "The backup is restored, but your catalog as it was could not be backed up first, so this can’t be walked back.":
    "Резервная копия восстановлена, но ваш каталог в прежнем виде не удалось сохранить заранее, поэтому вернуть его нельзя.",
  "Clearing stopped part-way: {error}. The backup saved just before holds the whole catalog.":
    "Очистка остановилась на полпути: {error}. Резервная копия, сохранённая перед ней, содержит весь каталог.",
  // The track card
  "Named the track “{title}”": "Трек назван «{title}»",
  // Mark ready and Add track
  "Stays in Unfiled and gets its number now — you can file it later.": "Останется в «Без списка» и сразу получит номер — в список можно перенести позже.",
  "former name": "прежнее название",
  // The usage prompt's line on the random number
  "A report goes once a day under a random number that isn’t linked to your name or email address.":
    "Отчёт уходит раз в день под случайным номером, который не связан с вашим именем или адресом почты.",
  // The import picker's note on words that aren't marks
  "{list} or {last}": "{list} или {last}",
  "{list} or {n} more": "{list} или ещё {n}",
};
