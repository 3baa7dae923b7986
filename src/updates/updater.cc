/*
 * Finds a newer release and puts its package in place of the program file. `check_for_release`
 * fetches a description, and `read_release` checks it and reduces it to a flat record;
 * `download_and_install` later takes that record, fetches the package into memory, verifies it and
 * replaces the file. The two halves share nothing but the record and the configuration passed in.
 * The stored configuration sits behind a mutex and is handed out as a copy.
 */
#include "updates/updater.h"

#include <sys/utsname.h>

#include <mutex>

#include "platform/replace_file.h"
#include "updates/minisign.h"
#include "updates/transport.h"
#include "updates/version.h"

namespace tw::updates {
namespace {

std::mutex& config_lock() {
  static std::mutex mu;
  return mu;
}
// Callers must hold `config_lock` for as long as they use the returned reference.
std::optional<UpdaterConfig>& config_slot() {
  static std::optional<UpdaterConfig> slot;
  return slot;
}

// Leaves `total_timeout_s` at 0, so a large download isn't cut off by a time limit; the check sets
// its own.
TransportOptions transport(const UpdaterConfig& config) {
  TransportOptions t;
  t.user_agent = "tunewell-updater/" + config.version;
  t.ca_file = config.ca_file;
  return t;
}

void replace_all(std::string& s, std::string_view what, std::string_view with) {
  // The search goes on behind the inserted text. Starting again at `at` would loop forever if
  // `with` contained `what`.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) {
    s.replace(at, what.size(), with);
  }
}

// Parses with bounded depth: deeper values are dropped while reading and spoil the text.
std::optional<Json> parse_bounded(std::string_view body) {
  bool too_deep = false;
  auto watch = [&](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDescriptionDepth) too_deep = true;
    return !too_deep;
  };
  Json doc = Json::parse(body.begin(), body.end(), watch, /*allow_exceptions=*/false);
  // is_discarded reports text that isn't JSON; the depth limit is tracked separately in
  // `too_deep`.
  if (too_deep || doc.is_discarded()) return std::nullopt;
  return doc;
}

}  // namespace

void configure(UpdaterConfig config) {
  std::lock_guard lock(config_lock());
  config_slot() = std::move(config);
}

std::optional<UpdaterConfig> updater_config() {
  std::lock_guard lock(config_lock());
  // Returns a copy made under the lock, so a later `configure` doesn't change settings already in
  // use.
  return config_slot();
}

std::string machine_arch() {
  struct utsname u {};
  if (::uname(&u) != 0) return "unknown";
  return u.machine;
}

std::string fill_endpoint(std::string_view endpoint, const UpdaterConfig& config) {
  // With target "linux", arch "x86_64" and version "1.3.0",
  // "/update/{{target}}/{{arch}}/{{current_version}}" becomes "/update/linux/x86_64/1.3.0". The
  // values go in as they are, without URL encoding.
  std::string url(endpoint);
  replace_all(url, "{{target}}", config.target);
  replace_all(url, "{{arch}}", config.arch);
  replace_all(url, "{{current_version}}", config.version);
  return url;
}

Result<std::optional<Json>> read_release(std::string_view body, std::string_view platform_key,
                                         std::string_view current) {
  if (body.size() > kMaxDescriptionBytes) return fail("the update service’s answer is too large");
  auto doc = parse_bounded(body);
  if (!doc || !doc->is_object()) return fail("the update service’s answer isn’t a release description");
  auto version = doc->find("version");
  if (version == doc->end() || !version->is_string()) return fail("the release description has no version");
  auto offered = parse_version(version->get<std::string>());
  if (!offered) return fail("the release description’s version isn’t readable");
  auto running = parse_version(current);
  // An equal or older version ends here, before the packages are looked at, so it is no error if
  // such a description lacks one for this machine. If `current` can't be parsed, any readable
  // version counts as newer.
  if (running && compare_versions(*offered, *running) <= 0) return std::optional<Json>();

  auto platforms = doc->find("platforms");
  if (platforms == doc->end() || !platforms->is_object()) return fail("the release description lists no packages");
  auto entry = platforms->find(std::string(platform_key));
  if (entry == platforms->end() || !entry->is_object()) {
    return fail("the release has no package for " + std::string(platform_key));
  }
  auto url = entry->find("url");
  auto signature = entry->find("signature");
  if (url == entry->end() || !url->is_string() || signature == entry->end() || !signature->is_string()) {
    return fail("the release’s package has no address or signature");
  }
  // Refuses an unusable download address during the check already, not only when the user
  // installs.
  if (auto ok = address_allowed(url->get<std::string>()); !ok) return Error{ok.error()};

  Json release = Json::object();
  release["version"] = *version;
  auto notes = doc->find("notes");
  release["notes"] = notes != doc->end() && notes->is_string() ? *notes : Json(nullptr);
  auto date = doc->find("pub_date");
  // Any primitive is kept, even a number; an object or array becomes null. Readers of the record
  // can't assume text.
  release["pub_date"] = date != doc->end() && date->is_primitive() ? *date : Json(nullptr);
  release["url"] = *url;
  release["signature"] = *signature;
  return std::optional<Json>(std::move(release));
}

Result<std::optional<Json>> check_for_release(const UpdaterConfig& config,
                                              const std::optional<std::string>& address) {
  std::vector<std::string> urls;
  // A given address replaces the endpoints and is used as it stands, without filling placeholders.
  if (address) {
    urls.push_back(*address);
  } else {
    for (const auto& e : config.endpoints) urls.push_back(fill_endpoint(e, config));
  }
  if (urls.empty()) return fail("no update address is set");
  const std::string key = config.target + "-" + config.arch;
  std::string last_error;
  for (const auto& url : urls) {
    // Declared inside the loop, so that bytes from an endpoint that failed midway don't end up in
    // the next one's answer.
    std::string body;
    HttpGet get;
    get.url = url;
    get.headers = {"Accept: application/json"};
    get.max_bytes = kMaxDescriptionBytes;
    get.on_chunk = [&body](std::string_view chunk, std::optional<std::uint64_t>) { body.append(chunk); };
    auto options = transport(config);
    options.total_timeout_s = 60;
    auto answer = http_get(get, options);
    // A failed connection or an unexpected status moves on to the next endpoint. If the first
    // times out and the second answers 503, the error reported is the one about 503.
    if (!answer) {
      last_error = answer.error();
      continue;
    }
    if (answer->status == 204) return std::optional<Json>();
    if (answer->status < 200 || answer->status > 299) {
      last_error = "the update service answered with status " + std::to_string(answer->status);
      continue;
    }
    // Final even when the description is unusable: later endpoints are asked only after a
    // transport or status failure.
    return read_release(body, key, config.version);
  }
  return fail(last_error);
}

Status download_and_install(const UpdaterConfig& config, const Json& release, const std::filesystem::path& program,
                            const std::function<void(std::uint64_t, std::optional<std::uint64_t>)>& on_chunk,
                            const std::function<void()>& on_downloaded) {
  // Read before the download, so that an unusable key fails at once and not after the whole
  // package has arrived.
  auto key = read_public_key(config.public_key);
  if (!key) return Error{key.error()};
  const auto url = release.value("url", std::string());
  const auto signature = release.value("signature", std::string());
  std::string package;
  std::uint64_t done = 0;
  HttpGet get;
  get.url = url;
  get.headers = {"Accept: application/octet-stream"};
  get.max_bytes = kMaxPackageBytes;
  get.on_chunk = [&](std::string_view chunk, std::optional<std::uint64_t> total) {
    package.append(chunk);
    // Chunks of 4096 and 1000 bytes are reported as 4096 and 5096. `on_chunk` is called without a
    // check and must hold a function.
    done += chunk.size();
    on_chunk(done, total);
  };
  auto answer = http_get(get, transport(config));
  if (!answer) return Error{answer.error()};
  // `on_chunk` isn't called for other statuses, so an error page never gets into `package`.
  if (answer->status < 200 || answer->status > 299) {
    return fail("the download answered with status " + std::to_string(answer->status));
  }
  // Signals the end of the transfer only; verification or replacement can still fail afterwards.
  on_downloaded();
  // Nothing on disk changes before the package is known to be the maker's.
  if (auto verified = verify_package(package, signature, *key); !verified) return Error{verified.error()};
  // Writes the very bytes that were verified, from memory, so nothing can change between check and
  // use.
  if (auto replaced = platform::replace_file(program, package); !replaced) return Error{replaced.error()};
  return {};
}

}  // namespace tw::updates
