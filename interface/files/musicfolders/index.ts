// The settings window's Files tab: the music folders, how the catalogue's tracks and their
// files stand, new project folders and checking the folders now. Importing this folder
// registers the tab. Other features import it only through this file.
import { createElement } from "react";
import { registerSettingsTab } from "../../shell/settings";
import { MusicFoldersSettings } from "./MusicFoldersSettings";
export { MusicFoldersSettings, type MusicFoldersSettingsProps } from "./MusicFoldersSettings";
export { filesSummary, statusCard, type FilesCounts, type StatusCard } from "./model";
export { computeHeavy, readQuick, resetMusicFoldersMemoForTests } from "./refresh";

registerSettingsTab("files", (c) =>
  createElement(MusicFoldersSettings, {
    db: c.db,
    onFlash: c.onFlash,
    onChanged: c.onChanged,
    onScheduleUndo: c.onScheduleUndo,
    openLink: c.linkRequest > 0,
    onLinkOpened: () => c.onLinkOpened?.(),
    onShowMissing: c.onShowNoFiles,
    dataVersion: c.dataVersion,
  }),
);
