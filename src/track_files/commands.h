#pragma once
// The track-file commands: the interface's only way to the user's music on disk.
#include "lib/commands.h"

namespace tw::track_files {

// Registers paths_exist, in_icloud, paths_mtime, open_path, read_audio, allow_media,
// list_folders, list_folder, index_place, mounted_volumes, volume_of, type_icon and
// file_icons. (waveform_peaks, the fourteenth of the family, is registered by the waveform
// module.)
void register_commands(CommandTable& table);

}  // namespace tw::track_files
