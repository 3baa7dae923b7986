#pragma once
// Reading an HTTP Range header for one file of known size.

#include <cstdint>
#include <string_view>

namespace tw::platform {

struct ByteRange {
  enum class Kind {
    kWhole,          // no usable Range header: send the whole file with 200
    kPart,           // send bytes first..last (inclusive) with 206
    kUnsatisfiable,  // a valid range that lies past the end: 416
  };
  Kind kind = Kind::kWhole;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

// Understands one range "bytes=a-b", "bytes=a-" or "bytes=-n"; a header with several ranges
// or a syntax error is ignored (the whole file is sent), as a server may do.
ByteRange parse_byte_range(std::string_view header, std::uint64_t size);

}  // namespace tw::platform
