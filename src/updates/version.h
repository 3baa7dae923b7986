#pragma once
// Release versions as the update service gives them: three numbers joined by full stops,
// optionally followed by "-" and a pre-release label and "+" and build data (semantic
// versioning). Only the service's offer is ordered against the running version.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw::updates {

struct Version {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // pre-release identifiers; empty for a release
};

// None for text that is not such a version (leading zeros, missing parts, stray text, a
// number too large).
std::optional<Version> parse_version(std::string_view text);

// Negative, zero or positive as `a` is older than, as new as, or newer than `b`. Build data
// is ignored; a pre-release is older than its release.
int compare_versions(const Version& a, const Version& b);

}  // namespace tw::updates
