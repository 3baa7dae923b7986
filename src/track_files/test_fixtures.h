#pragma once
// Fixtures for the track-file tests: folder trees and audio files made on the spot.

#include <sys/stat.h>
#include <fcntl.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testing/testing.h"
#include "track_files/disk.h"

namespace tw::track_files::fixtures {

// A PCM WAV file of 8-bit mono samples: `frames` frames at `rate` Hz, so its exact length
// is frames / rate seconds.
inline void write_wav(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t frames) {
  auto le32 = [](std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto le16 = [](std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
  };
  std::string w = "RIFF";
  le32(w, 36 + frames);
  w += "WAVEfmt ";
  le32(w, 16);
  le16(w, 1);      // PCM
  le16(w, 1);      // mono
  le32(w, rate);
  le32(w, rate);   // bytes per second
  le16(w, 1);      // block align
  le16(w, 8);      // bits per sample
  w += "data";
  le32(w, frames);
  w.append(frames, static_cast<char>(0x80));
  testing::write_file(path, w);
}

// Builds a tree under `root` from relative paths: a path ending in "/" is a folder,
// anything else a small file.
inline void make_tree(const std::filesystem::path& root, const std::vector<std::string>& paths) {
  for (const auto& p : paths) {
    if (!p.empty() && p.back() == '/') {
      std::filesystem::create_directories(root / p);
    } else {
      testing::write_file(root / p, "x");
    }
  }
}

inline void set_mtime(const std::filesystem::path& path, std::int64_t sec, long nsec = 0) {
  struct timespec times[2];
  times[0].tv_sec = sec;
  times[0].tv_nsec = nsec;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The system's file system (safe to share between threads, as the scan's readers do), with
// faults put in on purpose: a folder that refuses to open,
// a folder whose entries fail after the first few, and a moment from which the place itself
// can no longer be opened (its drive was pulled out).
class FaultyFileSystem : public FileSystem {
 public:
  std::map<std::string, int> refuse_open;       // folder path -> error code
  struct BrokenListing {
    int good_entries;  // entries handed out before the failures start
    int error;
  };
  std::map<std::string, BrokenListing> broken;  // folder path -> failures
  std::string gone_after_open;                   // once this folder is opened...
  std::string gone_root;                         // ...this one can no longer be opened
  int gone_error = ENODEV;
  std::atomic<int> failures_handed{0};

  std::unique_ptr<FolderReader> open_folder(const std::string& path, int& error) override {
    if (gone_ && (path == gone_root || path.rfind(gone_root + "/", 0) == 0)) {
      error = gone_error;
      return nullptr;
    }
    if (!gone_after_open.empty() && path == gone_after_open) gone_ = true;
    if (auto it = refuse_open.find(path); it != refuse_open.end()) {
      error = it->second;
      return nullptr;
    }
    auto inner = system_file_system().open_folder(path, error);
    if (!inner) return nullptr;
    if (auto it = broken.find(path); it != broken.end()) {
      return std::make_unique<Broken>(std::move(inner), it->second, failures_handed);
    }
    return inner;
  }

 private:
  class Broken : public FolderReader {
   public:
    Broken(std::unique_ptr<FolderReader> inner, BrokenListing how, std::atomic<int>& count)
        : inner_(std::move(inner)), how_(how), count_(count) {}
    Next next(Entry& out, int& error) override {
      if (handed_ < how_.good_entries) {
        ++handed_;
        return inner_->next(out, error);
      }
      ++count_;
      error = how_.error;
      return Next::kFailed;
    }
    bool stat(std::string_view name, Metadata& out, int& error) override { return inner_->stat(name, out, error); }

   private:
    std::unique_ptr<FolderReader> inner_;
    BrokenListing how_;
    std::atomic<int>& count_;
    int handed_ = 0;
  };
  std::atomic<bool> gone_{false};
};

}  // namespace tw::track_files::fixtures
