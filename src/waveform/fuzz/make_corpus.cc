// Writes the fuzz target's starting corpus: short made files of every container and codec
// the decoder reads, plus a few it refuses. Each file starts with the byte that picks its
// name hint in the fuzz target. Usage: make_waveform_corpus FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "waveform/test_audio.h"

namespace fs = std::filesystem;
namespace ta = tw::waveform::test_audio;

namespace {

// Hint indexes of the fuzz target's name table.
enum Hint : char { kWav, kAiff, kMp3, kFlac, kM4a, kAac, kNoExt, kOgg };

// Writes one seed in the layout the fuzz target expects, hint byte first and file bytes after it.
// The hint values must keep the order of the target's name table: kAiff is 1 and selects "a.aiff".
// The result is false when the file could not be opened or a write had failed by then.
bool put(const fs::path& folder, const std::string& name, Hint hint, const std::string& bytes) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.put(hint);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened yields an empty string, not an error.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  fs::create_directories(folder);
  // Both signals are a fraction of a second long, which keeps the seeds small: 3000 frames at
  // 22,050 Hz is about 0.14 s.
  const ta::Pcm pcm = ta::sine(3000, 2, 22050, 441, 0.8);
  const ta::Pcm mono = ta::sine(1500, 1, 8000, 400, 1.0);
  // The chain stops at the first failed write, but the encoded files below are still attempted.
  bool ok = put(folder, "s16.wav", kWav, ta::wav(pcm)) && put(folder, "u8.wav", kWav, ta::wav(mono, ta::WavFormat::kU8)) &&
            put(folder, "s24.wav", kNoExt, ta::wav(mono, ta::WavFormat::kS24)) &&
            put(folder, "f32.wav", kWav, ta::wav(pcm, ta::WavFormat::kF32)) &&
            put(folder, "header.wav", kWav, ta::wav_header_only(2, 44100)) &&
            put(folder, "a.aiff", kAiff, ta::aiff(pcm));
  struct Encoded {
    const char* name;
    const char* muxer;
    const char* encoder;
    const char* options;
    Hint hint;
  } encoded[] = {
      {"a.flac", "flac", "flac", "", kFlac},          {"a.mp3", "mp3", "libmp3lame", "", kMp3},
      {"noxing.mp3", "mp3", "libmp3lame", "write_xing=0", kMp3},
      {"a.mp2", "mp2", "mp2", "", kMp3},              {"aac.m4a", "ipod", "aac", "movflags=+faststart", kM4a},
      {"alac.m4a", "ipod", "alac", "", kM4a},         {"a.aac", "adts", "aac", "", kAac},
      {"ima.wav", "wav", "adpcm_ima_wav", "", kWav},  {"ms.wav", "wav", "adpcm_ms", "", kWav},
      {"a.ogg", "ogg", "flac", "", kOgg},
  };
  // Each encode reuses this one path. It carries no hint byte, so it must not remain among the
  // seeds and is removed at the end.
  const fs::path scratch = folder / ".scratch";
  for (const Encoded& e : encoded) {
    auto made = ta::encode(scratch, e.muxer, e.encoder, pcm, e.options);
    if (!made) {
      std::fprintf(stderr, "%s: %s\n", e.name, made.error().c_str());
      ok = false;
      continue;
    }
    // The write stands before "&& ok" so that an earlier failure does not skip it.
    ok = put(folder, e.name, e.hint, slurp(scratch)) && ok;
  }
  fs::remove(scratch);
  return ok ? 0 : 1;
}
