// Russian texts for wording only Windows uses (File Explorer, This PC, cloud folders).
// Keys are the English wording character for character; a plural key ("one|many") holds
// the Russian forms for one, few and many.
import type { TextGroup } from "../dictionary";

export const windows: TextGroup = {
  "Maximize": "Развернуть",
  "This PC": "Этот компьютер",
  "Point this at OneDrive, Dropbox or an external drive, and a backup goes there on every launch. A backup beside the catalog survives a mistake in the app — it does not survive losing the computer.": "Укажите здесь OneDrive, Dropbox или внешний диск, и при каждом запуске копия будет уходить туда. Копия рядом с каталогом переживёт ошибку в программе — но не потерю компьютера.",
  "Couldn’t restore — tunewell can’t change the catalog file. Restart your computer, then open tunewell again.": "Не удалось восстановить — tunewell не может изменить файл каталога. Перезагрузите компьютер, затем снова откройте tunewell.",
  "Couldn’t restore that copy. Try another copy below, or restart your computer. ({raw})": "Не удалось восстановить эту копию. Попробуйте другую копию ниже или перезагрузите компьютер. ({raw})",
  "Show files in File Explorer": "Показать файлы в Проводнике",
  "Click to show in File Explorer.": "Нажмите, чтобы показать в Проводнике.",
  "Show in File Explorer": "Показать в Проводнике",
  "Show in File Explorer: {name}": "Показать в Проводнике: {name}",
  "Show {name} in File Explorer": "Показать {name} в Проводнике",
  "Show the project folder of {title} in File Explorer": "Показать папку проекта «{title}» в Проводнике",
  "Show the versions folder of {title} in File Explorer": "Показать папку версий «{title}» в Проводнике",
  "Show the project folder of this track in File Explorer": "Показать папку проекта этого трека в Проводнике",
  "Show the versions folder of this track in File Explorer": "Показать папку версий этого трека в Проводнике",
  "{what} is not downloaded to this computer.": "{what} не загружен на этот компьютер.",
  "{what} are not downloaded to this computer.": "{what} не загружены на этот компьютер.",
  "Its drive is now {path}. Another music folder has that path.": "Его диск теперь {path}. У другой музыкальной папки тот же путь.",
};
