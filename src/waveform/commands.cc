#include "waveform/commands.h"

#include "lib/log.h"
#include "platform/paths.h"
#include "waveform/waveform.h"

namespace tw::waveform {

void register_commands(CommandTable& table) {
  table.add("waveform_peaks", Mode::kBlocking, [](const Args& args) -> Result<Json> {
    auto path = args.get<std::string>("path");
    if (!path) return fail(path.error());
    // The data folder is only located here; the cache creates its `peaks` folder when it
    // stores, so a folder that cannot be made still lets the overview be answered.
    auto data = platform::data_dir_location();
    if (!data) {
      log::warn(log::kApp, "waveform_peaks: " + data.error());
      return fail("unknown path");
    }
    auto peaks = waveform_task(*data / kCacheFolderName, *path);
    if (!peaks) return fail(peaks.error());
    Json answer = Json::array();
    for (std::uint8_t b : *peaks) answer.push_back(b);
    return answer;
  });
}

}  // namespace tw::waveform
