// The decoder as the program links it: the same functions as decoder.cc, answered by the
// audio reader module (reader_module.cc) compiled into the program and loaded on the first
// call, so that the FFmpeg libraries are not loaded at start. The tests and the test host
// link decoder.cc itself.

#include <mutex>
#include <string>

#include "lib/embedded.h"
#include "platform/embedded_module.h"
#include "waveform/decoder.h"
#include "waveform/reader_abi.h"

namespace tw {
extern const EmbeddedFile kAudioReaderModule[];
}

namespace tw::waveform {
namespace {

Result<const TwAudioReader*> reader() {
  static const Result<const TwAudioReader*> loaded = []() -> Result<const TwAudioReader*> {
    const EmbeddedFile& module = kAudioReaderModule[0];
    auto entry = platform::load_embedded_module("tunewell-audio", module.data, module.size, kTwAudioReaderEntry);
    if (!entry) return Error{entry.error()};
    const TwAudioReader* table = reinterpret_cast<TwAudioReaderEntry>(*entry)();
    if (!table || table->abi != kTwAudioReaderAbi) return fail("The program's audio reader does not match it.");
    return table;
  }();
  return loaded;
}

struct Collected {
  Result<std::vector<PeakWindow>> result{fail("the audio reader gave no answer")};
};

TwReaderSink sink_for(Collected& out) {
  return TwReaderSink{
      &out,
      [](void* c, const TwReaderWindow* windows, std::size_t count) {
        const auto* first = reinterpret_cast<const PeakWindow*>(windows);
        static_cast<Collected*>(c)->result = std::vector<PeakWindow>(first, first + count);
      },
      [](void* c, const char* sentence, std::size_t size) {
        static_cast<Collected*>(c)->result = fail(std::string(sentence, size));
      },
  };
}

}  // namespace

Result<std::vector<PeakWindow>> decode_windows(const std::filesystem::path& path) {
  auto table = reader();
  if (!table) return fail(table.error());
  Collected out;
  TwReaderSink sink = sink_for(out);
  const std::string& native = path.native();
  (*table)->decode_file(native.data(), native.size(), &sink);
  return std::move(out.result);
}

Result<std::vector<PeakWindow>> decode_windows_from_memory(std::string_view bytes, std::string_view name,
                                                           std::size_t max_windows) {
  auto table = reader();
  if (!table) return fail(table.error());
  Collected out;
  TwReaderSink sink = sink_for(out);
  (*table)->decode_memory(bytes.data(), bytes.size(), name.data(), name.size(), max_windows, &sink);
  return std::move(out.result);
}

}  // namespace tw::waveform
