/*
 * Posts one usage report and, once the service has answered 204, takes up to `count` entries off
 * the front of the stored queue. The stored state is read under its lock before the request and
 * again after it, and the lock is free in between, so that events can be recorded while the
 * network is slow. The install number noted at the first read decides at the second whether the
 * answer still applies. The service address is shared between threads behind a lock of its own and
 * must be set before a send.
 */
#include "usage/send.h"

#include <curl/curl.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <mutex>

#include "lib/log.h"
#include "usage/state.h"

namespace tw::usage {
namespace {

std::mutex g_address_mu;
std::string g_address;

constexpr long kTimeLimitMs = 15'000;

// libcurl's process-wide set-up (TLS included), done once by the first sender.
void global_setup() {
  // Some libcurl builds can't bear two threads in curl_global_init at once, so call_once makes
  // other callers wait until the first has finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Without a callback libcurl writes the answer to standard output. The full size must be returned,
// since a smaller one makes it end the transfer with a write error.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

struct Easy {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~Easy() {
    if (headers) curl_slist_free_all(headers);
    if (handle) curl_easy_cleanup(handle);
  }
};

// The clock reports failure as -1, which would turn into a huge unsigned time, so it becomes 0.
std::uint64_t now_seconds() {
  const std::time_t now = std::time(nullptr);
  return now < 0 ? 0 : static_cast<std::uint64_t>(now);
}

}  // namespace

void set_service_address(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  std::lock_guard lock(g_address_mu);
  g_address = std::move(address);
}

std::string service_address() {
  std::lock_guard lock(g_address_mu);
  return g_address;
}

std::string status_text(long status) {
  static const std::pair<long, const char*> kReasons[] = {
      {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {200, "OK"}, {201, "Created"},
      {202, "Accepted"}, {203, "Non Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"},
      {206, "Partial Content"}, {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
      {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
      {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
      {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
      {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
      {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
      {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
      {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
      {424, "Failed Dependency"}, {426, "Upgrade Required"}, {428, "Precondition Required"},
      {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
      {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"},
      {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
  };
  for (const auto& [code, reason] : kReasons) {
    if (code == status) return std::to_string(status) + " " + reason;
  }
  return std::to_string(status) + " <unknown status code>";
}

// A failure to parse falls back to the whole address, so an error sentence still names something.
// The string from curl_url_get is libcurl's own allocation and goes back through curl_free.
std::string host_of(const std::string& address) {
  global_setup();
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  char* host = nullptr;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host)
    return address;
  std::string out = host;
  curl_free(host);
  return out;
}

Status usage_send(const std::string& body, std::uint64_t count) {
  std::optional<std::string> sent_under;
  {
    std::lock_guard lock(state_lock());
    const Stored s = load_usage();
    // Consent that was never asked for is empty, which also differs from true. Reports being off
    // is a success and not an error.
    if (s.consent != true) return {};
    sent_under = s.install_id;
  }
  const std::string base = service_address();
  if (base.empty()) return fail("The usage service’s address isn’t set.");

  global_setup();
  Easy easy;
  if (!easy.handle) return fail("the HTTP client could not be started");
  char error[CURL_ERROR_SIZE] = {};
  const std::string url = base + "/usage";
  easy.headers = curl_slist_append(easy.headers, "content-type: text/plain");
  // libcurl would add "Expect: 100-continue" to larger bodies and wait for an interim answer.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  CURL* h = easy.handle;
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  // libcurl keeps only the pointer, so `body` must live until the request ends. The size is given
  // apart, so the length does not depend on finding a zero byte in the data.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, kTimeLimitMs);
  // Stops libcurl from using signals for its time limits, which does not suit a worker thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // The peer is always checked against the system's trust store.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discard);

  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    const std::string why = error[0] ? std::string(error) : curl_easy_strerror(rc);
    log::warn(log::kUsage, "usage: not sent: " + why);
    return fail(why);
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // Redirects are not followed, as libcurl does so only on request, so a 301 ends here as a
  // failure just as a 200 does.
  if (status != 204) {
    const std::string said = host_of(base) + " answered " + status_text(status);
    log::warn(log::kUsage, "usage: " + said);
    return fail(said);
  }

  std::lock_guard lock(state_lock());
  Stored s = load_usage();
  // Reports turned off, or a new install number, while the request was out: the events left
  // in the queue were never sent, and a report that was turned off gets no time again.
  if (s.consent != true || s.install_id != sent_under) return {};
  s.last_sent = now_seconds();
  // The count is held to the queue's length: 4 of 10 leaves 6, and 5 against a queue of 2 removes
  // both instead of running past the end.
  const auto drop = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(count, s.queue.size()));
  s.queue.erase(s.queue.begin(), s.queue.begin() + drop);
  save_usage(s);
  return {};
}

}  // namespace tw::usage
