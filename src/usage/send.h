#pragma once
// Sending one usage report to the maker's usage service over HTTP(S) with libcurl.

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace tw::usage {

// The base address of the maker's web service, without a trailing slash. It is a setting of
// the build that the program hands over at start (the test host and the test build hand a
// loopback address); nothing is sent before it is set.
void set_service_address(std::string address);
std::string service_address();

// "{status} {reason}", such as "500 Internal Server Error", or "{status} <unknown status code>".
std::string status_text(long status);

// The host name of an address, or the address itself when it can't be read.
std::string host_of(const std::string& address);

// POSTs `body` as text/plain to "{base}/usage" (15 s for the whole request, the system's
// proxy settings and trust store, certificates checked) when consent is on. Only 204 counts:
// the state is read again and, while consent is still on under the same install number, the
// first `count` entries of the queue go and `last_sent` becomes now. Null answer otherwise
// is an error sentence: the client's text, or "{host} answered {status}".
Status usage_send(const std::string& body, std::uint64_t count);

}  // namespace tw::usage
