#pragma once
// GET requests to the update service and its download addresses, over libcurl. HTTPS with
// the system's certificate checks; plain HTTP only to this machine (a local test service).
// Every body is bounded; a stalled transfer ends.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"

namespace tw::updates {

struct TransportOptions {
  std::string user_agent;
  // A certificate file trusted instead of the system's (a test CA); empty in the program.
  std::string ca_file;
  long connect_timeout_s = 30;
  // No byte for this long ends the transfer.
  long stall_timeout_s = 60;
  // The whole request may take this long; 0 for no limit (downloads).
  long total_timeout_s = 0;
};

struct HttpGet {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::uint64_t max_bytes = 0;       // a larger body fails the request
  // Called for every chunk of a body answered with a status in 200-299, after the length is
  // known. Bodies of other statuses are not passed on.
  std::function<void(std::string_view chunk, std::optional<std::uint64_t> length)> on_chunk;
};

struct HttpAnswer {
  long status = 0;
  std::optional<std::uint64_t> length;  // a valid Content-Length of the final answer
};

// Fails with a sentence naming what went wrong (the address refused, the connection, the
// certificate, a body too large).
Result<HttpAnswer> http_get(const HttpGet& request, const TransportOptions& options);

// Whether `url` may be fetched: https, or http to a loopback address. The reason otherwise.
Status address_allowed(std::string_view url);

// A valid unsigned decimal Content-Length value, or none.
std::optional<std::uint64_t> parse_length(std::string_view value);

}  // namespace tw::updates
