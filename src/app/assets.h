#pragma once
// The interface files compiled into the program. The build compresses each file of the
// interface's build output with Brotli (embed_brotli.cc); the host decompresses a file
// when the web view asks for it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.h"
#include "platform/gtk/web_host.h"

namespace tw::app {

// The file at `path` ("/index.html", "/assets/index-x.js"; "/" is the page), decompressed,
// with its content type; nothing when the path is not one of the embedded files.
std::optional<gtk::ServedFile> find_asset(std::string_view path);

// Every embedded path, "/"-prefixed, in table order.
std::vector<std::string> asset_paths();

// The content type: by extension for the page, scripts, style sheets and SVG pictures;
// for anything else recognised from the first bytes (WOFF2 fonts, WAV sounds, WebP
// pictures, and what the system's type database knows).
std::string content_type_for(std::string_view path, std::string_view bytes);

Result<std::string> brotli_decompress(std::string_view compressed);

}  // namespace tw::app
