// Times `waveform_peaks` on ten-minute 44.1 kHz stereo WAV, FLAC and MP3 files it makes:
// with an empty cache next to `ffmpeg -i FILE -f null -` decoding the same file in the
// same run (goal: no slower than ffmpeg for each format), and answered from the cache
// (goal: under 1 ms).
//
// Usage: waveform_bench [SECONDS]   (default 600; a shorter length for a quick look)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_set.h"
#include "waveform/test_audio.h"

namespace fs = std::filesystem;
namespace ta = tw::waveform::test_audio;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Music-like material: a few tones whose loudness swells and falls, plus a little noise.
ta::Pcm material(std::size_t frames) {
  ta::Pcm pcm{2, 44100, std::vector<float>(frames * 2)};
  std::uint32_t seed = 12345;
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / 44100;
    const double swell = 0.55 + 0.4 * std::sin(2 * M_PI * t / 7.0);
    const double tone = 0.5 * std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 331 * t) +
                        0.2 * std::sin(2 * M_PI * 1250 * t);
    seed = seed * 1664525 + 1013904223;
    const double noise = (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) * 0.05;
    pcm.samples[2 * f] = static_cast<float>(swell * tone * 0.9 + noise);
    pcm.samples[2 * f + 1] = static_cast<float>(swell * tone * 0.8 - noise);
  }
  return pcm;
}

// Runs `ffmpeg -i FILE -f null -` quietly; answers its wall time in ms, or -1.
double time_ffmpeg(const fs::path& file) {
  const auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execlp("ffmpeg", "ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-i", file.c_str(), "-f", "null", "-",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ms_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 600;
  char tmpl[] = "/tmp/waveform-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path root = tmpl;
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);  // the cache lives here, not in the user's data
  const fs::path cache = root / "data" / "com.korlem.tunewell" / "peaks";

  std::printf("making %.0f s of 44.1 kHz stereo audio...\n", seconds);
  const ta::Pcm pcm = material(static_cast<std::size_t>(seconds * 44100));
  struct Input {
    const char* format;
    fs::path path;
  } inputs[] = {{"WAV", root / "bench.wav"}, {"FLAC", root / "bench.flac"}, {"MP3", root / "bench.mp3"}};
  {
    std::ofstream out(inputs[0].path, std::ios::binary);
    const std::string bytes = ta::wav(pcm);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  for (auto [path, muxer, encoder] : {std::tuple{inputs[1].path, "flac", "flac"},
                                      std::tuple{inputs[2].path, "mp3", "libmp3lame"}}) {
    if (auto made = ta::encode(path, muxer, encoder, pcm); !made) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), made.error().c_str());
      return 1;
    }
  }

  const tw::CommandTable table = tw::program_commands();
  const tw::Command* cmd = table.find("waveform_peaks");
  tw::CommandContext ctx;
  auto invoke = [&](const fs::path& file) {
    tw::Json args{{"path", file.string()}};
    return cmd->run(tw::Args(cmd->name, args, ctx));
  };

  constexpr int kRuns = 3;
  bool all_met = true;
  std::printf("\n%-5s %10s %12s %14s %12s %8s\n", "file", "size MB", "peaks ms", "ffmpeg ms", "ratio", "goal");
  for (const Input& in : inputs) {
    double best_peaks = 1e300, best_ffmpeg = 1e300;
    for (int run = 0; run < kRuns; ++run) {
      fs::remove_all(cache);  // cache empty: decode every time
      const auto start = Clock::now();
      auto answer = invoke(in.path);
      const double elapsed = ms_since(start);
      if (!answer.ok() || answer->size() != 2000) {
        std::fprintf(stderr, "%s: %s\n", in.format, answer.ok() ? "wrong answer" : answer.error().c_str());
        return 1;
      }
      best_peaks = std::min(best_peaks, elapsed);
      const double ff = time_ffmpeg(in.path);
      if (ff < 0) {
        std::fprintf(stderr, "ffmpeg failed on %s (is it installed?)\n", in.path.c_str());
        return 1;
      }
      best_ffmpeg = std::min(best_ffmpeg, ff);
    }
    const bool met = best_peaks <= best_ffmpeg;
    all_met = all_met && met;
    std::printf("%-5s %10.1f %12.1f %14.1f %12.2f %8s\n", in.format,
                static_cast<double>(fs::file_size(in.path)) / 1e6, best_peaks, best_ffmpeg,
                best_peaks / best_ffmpeg, met ? "met" : "MISSED");
  }

  // Cached answers: the MP3's overview is in the cache after its last cold run above.
  constexpr int kHits = 2000;
  std::vector<double> hits;
  hits.reserve(kHits);
  for (int i = 0; i < kHits; ++i) {
    const auto start = Clock::now();
    auto answer = invoke(inputs[2].path);
    hits.push_back(ms_since(start));
    if (!answer.ok()) return 1;
  }
  std::sort(hits.begin(), hits.end());
  const double median = hits[hits.size() / 2], p99 = hits[hits.size() * 99 / 100];
  const bool hit_met = p99 < 1.0;
  all_met = all_met && hit_met;
  std::printf("\ncached answer (%d calls, MP3 entry): median %.3f ms, p99 %.3f ms, max %.3f ms  goal <1 ms: %s\n",
              kHits, median, p99, hits.back(), hit_met ? "met" : "MISSED");
  std::printf("(ffmpeg times include starting its process; files are in the page cache for both)\n");

  fs::remove_all(root);
  return all_met ? 0 : 3;
}
