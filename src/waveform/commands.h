#pragma once
#include "lib/commands.h"

namespace tw::waveform {

// `waveform_peaks` {path}: the file's overview as 2,000 integers 0..255 (peak and RMS of
// 1,000 buckets), computed on the pool for blocking work and cached on disk.
void register_commands(CommandTable& table);

}  // namespace tw::waveform
