// The audio reader module: the decoder behind the plain-C table of reader_abi.h. Built as a
// shared module that the program compiles in and loads on the first decode.

#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "waveform/decoder.h"
#include "waveform/reader_abi.h"

namespace tw::waveform {
namespace {

static_assert(sizeof(TwReaderWindow) == sizeof(PeakWindow) && std::is_standard_layout_v<PeakWindow> &&
                  offsetof(TwReaderWindow, sum_squares) == offsetof(PeakWindow, sum_squares) &&
                  offsetof(TwReaderWindow, samples) == offsetof(PeakWindow, samples) &&
                  offsetof(TwReaderWindow, peak) == offsetof(PeakWindow, peak),
              "the table's window record must match PeakWindow");

void answer(TwReaderSink* sink, const Result<std::vector<PeakWindow>>& result) {
  if (result.ok()) {
    sink->windows(sink->context, reinterpret_cast<const TwReaderWindow*>(result->data()), result->size());
  } else {
    sink->failed(sink->context, result.error().data(), result.error().size());
  }
}

// No exception may leave the module: the caller is on the other side of a C table.
template <class Decode>
void guarded(TwReaderSink* sink, Decode decode) {
  try {
    answer(sink, decode());
  } catch (const std::bad_alloc&) {
    answer(sink, fail("not enough memory to read the file"));
  } catch (const std::exception& e) {
    answer(sink, fail(e.what()));
  }
}

void decode_file(const char* path, std::size_t path_size, TwReaderSink* sink) {
  guarded(sink, [&] { return decode_windows(std::filesystem::path(std::string(path, path_size))); });
}

void decode_memory(const char* bytes, std::size_t size, const char* name, std::size_t name_size,
                   std::size_t max_windows, TwReaderSink* sink) {
  guarded(sink, [&] {
    return decode_windows_from_memory(std::string_view(bytes, size), std::string_view(name, name_size), max_windows);
  });
}

constexpr TwAudioReader kReader{kTwAudioReaderAbi, decode_file, decode_memory};

}  // namespace
}  // namespace tw::waveform

extern "C" __attribute__((visibility("default"))) const TwAudioReader* tw_audio_reader() {
  return &tw::waveform::kReader;
}
