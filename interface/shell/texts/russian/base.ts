// Russian texts for the Appearance tab and the counted nouns every view shares.
// Keys are the English wording character for character; a plural key ("one|many") holds
// the Russian forms for one, few and many.
import type { TextGroup } from "../dictionary";

export const base: TextGroup = {
  "Appearance": "Оформление",
  "Preferences are saved on this computer and apply the moment you flip them.": "Настройки хранятся на этом компьютере и действуют сразу, как только вы их меняете.",
  "Language": "Язык",
  "The window reloads in the new language.": "Окно перезагрузится на новом языке.",
  "Same as system": "Как в системе",
  "Reduce motion": "Меньше движения",
  "Your system asks for reduced motion, so this stays on.": "Ваша система просит уменьшить движение, поэтому этот режим включён.",
  "Turn off panel slides and pop animations. On automatically when your system asks for reduced motion.": "Отключает выезд панелей и анимации появления. Включается сам, когда система просит уменьшить движение.",
  "Compact rows": "Компактные строки",
  "Tighten the track list so more tracks fit on screen at once.": "Сжимает список треков, чтобы на экран помещалось больше.",
  "Status sounds": "Звуки статусов",
  "Hear a sound when you change a status.": "Звук при смене статуса.",
  "Show hints": "Показывать подсказки",
  "A short tour of the window, and the pictures at the start of the import.": "Короткий обзор окна и картинки в начале импорта.",
  "track|tracks": ["трек", "трека", "треков"],
  "version|versions": ["версия", "версии", "версий"],
  "stem|stems": ["стем", "стема", "стемов"],
  "folder|folders": ["папка", "папки", "папок"],
  "file|files": ["файл", "файла", "файлов"],
  "list|lists": ["список", "списка", "списков"],
  "platform|platforms": ["площадка", "площадки", "площадок"],
};
