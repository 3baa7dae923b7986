#pragma once
#include <cstddef>

namespace tw {

// One file compiled into the program by cmake/embed.cmake.
struct EmbeddedFile {
  const char* name;  // path relative to the embedding base, "/"-separated
  const unsigned char* data;
  std::size_t size;
};

}  // namespace tw
