/*
 * Runs one blocking GET per call and hands the body to the caller in chunks instead of storing it.
 * `http_get` first puts the address through `address_allowed`, then lets libcurl drive `on_header`
 * and `on_body`, which share a `Transfer` on its stack. The header callback notes the declared
 * length, and the body callback uses it to enforce the size limit before passing a chunk on. An
 * HTTP error status is a successful result here, so callers must look at `status` themselves.
 */
#include "updates/transport.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>

namespace tw::updates {
namespace {

void curl_ready() {
  // libcurl's global setup has to happen once before other use; call_once also makes concurrent
  // first callers wait until it is done.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast matters: tolower is undefined for negative values, which a plain char can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

// State of one request, passed to both callbacks as their user pointer. It must outlive
// curl_easy_perform.
struct Transfer {
  const HttpGet* request = nullptr;
  CURL* curl = nullptr;
  std::optional<std::uint64_t> length;
  std::uint64_t received = 0;
  std::string failure;  // why a callback stopped the transfer
};

// Headers of every answer arrive here, redirects included; a status line starts a new answer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.substr(0, 5) == "HTTP/") {
    // Forgets a redirect's length, which would otherwise be taken for that of the final answer.
    t->length.reset();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos &&
                                          lower(trim(line.substr(0, colon))) == "content-length") {
    t->length = parse_length(trim(line.substr(colon + 1)));
  }
  // Any other count would make libcurl abort the transfer.
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  const auto max = t->request->max_bytes;
  if (status < 200 || status > 299) {
    // Read (and drop) a bounded error page; the status is the answer.
    t->received += n;
    if (max && t->received > max) return 0;
    return n;
  }
  // A declared length over the limit stops the transfer at the first chunk. The running total
  // covers an absent or too small one: with a limit of 1000 and 900 received, a chunk of 200 is
  // refused before `on_chunk` sees it. A `max_bytes` of 0 sets no limit.
  if (max && ((t->length && *t->length > max) || t->received + n > max)) {
    t->failure = "the answer is larger than " + std::to_string(max) + " bytes";
    return 0;
  }
  t->received += n;
  if (t->request->on_chunk) t->request->on_chunk(std::string_view(data, n), t->length);
  return n;
}

}  // namespace

std::optional<std::uint64_t> parse_length(std::string_view value) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits. A larger number of 20 digits
  // gets past this line, but from_chars then reports it as out of range and the result is none.
  if (value.empty() || value.size() > 20) return std::nullopt;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return n;
}

Status address_allowed(std::string_view url) {
  curl_ready();
  // Parsing with libcurl's own URL parser means that the check reads scheme and host as the
  // transfer will. With flags 0 an address without a scheme is an error, not a guess.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  const std::string text(url);
  if (auto rc = curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK) {
    return fail(std::string("the address isn’t valid: ") + curl_url_strerror(rc));
  }
  char* scheme = nullptr;
  char* host = nullptr;
  curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(u.get(), CURLUPART_HOST, &host, 0);
  const std::string s = scheme ? lower(scheme) : "", h = host ? lower(host) : "";
  curl_free(scheme);
  curl_free(host);
  if (s == "https") return {};
  if (s == "http" && (h == "127.0.0.1" || h == "localhost" || h == "[::1]")) return {};
  return fail("the address " + text + " isn’t a secure (https) address");
}

Result<HttpAnswer> http_get(const HttpGet& request, const TransportOptions& options) {
  if (auto ok = address_allowed(request.url); !ok) return Error{ok.error()};
  curl_ready();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return fail("the connection could not be set up");
  CURL* c = curl.get();
  Transfer t;
  t.request = &request;
  t.curl = c;
  char error[CURL_ERROR_SIZE] = {0};
  struct curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  // libcurl keeps only a pointer to the list, so it has to live until the transfer is over.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers, curl_slist_free_all);

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects only to secure addresses.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // `address_allowed` saw just the first address; this setting covers the later hops. Even a local
  // http service can't redirect to another http address.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, options.user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  // Keeps libcurl from using signals for its timeouts, which isn't suitable in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connect_timeout_s);
  // Together with the next option: a rate below one byte per second for `stall_timeout_s` seconds
  // ends the transfer, while a slow but steady download goes on.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stall_timeout_s);
  if (options.total_timeout_s > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, options.total_timeout_s);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    // A callback's own reason comes first, since libcurl would only report a failed write.
    if (!t.failure.empty()) return fail(t.failure);
    return fail(error[0] ? std::string(error) : std::string(curl_easy_strerror(rc)));
  }
  HttpAnswer answer;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.length = t.length;
  return answer;
}

}  // namespace tw::updates
