#include "waveform/commands.h"

#include "platform/paths.h"
#include "waveform/waveform.h"

namespace tw::waveform {

void register_commands(CommandTable& table) {
  table.add("waveform_peaks", Mode::kBlocking, [](const Args& args) -> Result<Json> {
    auto path = args.get<std::string>("path");
    if (!path) return fail(path.error());
    auto data = platform::data_dir();
    if (!data) return fail(data.error());
    auto peaks = waveform_task(*data / kCacheFolderName, *path);
    if (!peaks) return fail(peaks.error());
    Json answer = Json::array();
    for (std::uint8_t b : *peaks) answer.push_back(b);
    return answer;
  });
}

}  // namespace tw::waveform
