#pragma once
// The application updater: asks the update service for a newer release and downloads,
// verifies and installs its package.
//
// The service answers GET {base}/update/linux/{arch}/{version} with 204 (nothing newer) or
// a release description (docs/updates.md):
//   {"version": "1.4.0", "notes": "...", "pub_date": "2026-03-07T09:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<Base64>"}}}
// The package is the program file itself; its signature is the Base64 of a minisign
// signature file made with the key whose public half the program is built with.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/result.h"

namespace tw::updates {

struct UpdaterConfig {
  std::string service;                 // the base address of the maker's web service
  std::vector<std::string> endpoints;  // with {{target}}, {{arch}} and {{current_version}}
  std::string public_key;              // Base64 of a minisign public key file
  std::string target = "linux";
  std::string arch;     // as uname gives it
  std::string version;  // the running program's
  std::string ca_file;  // tests only: a CA trusted instead of the system's
};

// The updater's settings, fixed when the host is assembled; until then the check fails.
void configure(UpdaterConfig config);
std::optional<UpdaterConfig> updater_config();

// The machine's architecture as uname reports it ("x86_64").
std::string machine_arch();

// A release description's answer is at most this long, and nests at most this deep.
inline constexpr std::size_t kMaxDescriptionBytes = 1024 * 1024;
inline constexpr int kMaxDescriptionDepth = 16;
// A package is at most this large.
inline constexpr std::uint64_t kMaxPackageBytes = 512ull * 1024 * 1024;

// The release record kept in `Pending`: {"version", "notes", "pub_date", "url",
// "signature"}, "notes" and "pub_date" as the description gave them (null when absent).
// None when the description offers nothing newer than `current`. Fails on anything a
// service could send that is not a usable description.
Result<std::optional<Json>> read_release(std::string_view body, std::string_view platform_key,
                                         std::string_view current);

// Fills {{target}}, {{arch}} and {{current_version}}.
std::string fill_endpoint(std::string_view endpoint, const UpdaterConfig& config);

// Asks the first endpoint that answers (or `address` when given instead of the endpoints):
// none when nothing newer is offered, else the release record.
Result<std::optional<Json>> check_for_release(const UpdaterConfig& config,
                                              const std::optional<std::string>& address);

// Downloads the release's package (each chunk to `on_chunk` with the running total and the
// declared length), calls `on_downloaded` after the last byte, verifies the signature
// against the configured key and only then replaces `program` with the package: written
// to a temporary file beside it, flushed, given the program's mode, renamed over it.
Status download_and_install(const UpdaterConfig& config, const Json& release, const std::filesystem::path& program,
                            const std::function<void(std::uint64_t done, std::optional<std::uint64_t> total)>& on_chunk,
                            const std::function<void()>& on_downloaded);

}  // namespace tw::updates
