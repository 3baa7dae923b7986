/*
 * Answers requests for interface files from a table linked into the program. A path is matched to
 * a table entry, the entry's Brotli stream is decompressed whole into memory, and the content type
 * is chosen from the entry's name or, failing that, from the decompressed bytes. Nothing is
 * cached, so each request decompresses again. An unknown path and a damaged stream both come back
 * as nullopt.
 */
#include "app/assets.h"

#include <brotli/decode.h>
#include <gio/gio.h>

#include "lib/embedded.h"

namespace tw {
// Written by embed_brotli.cc at build time; the bytes are Brotli streams.
extern const EmbeddedFile kInterfaceFiles[];
// The array is declared without a bound, so its size cannot be computed here; the loops below rely
// on this count.
extern const std::size_t kInterfaceFilesCount;
}  // namespace tw

namespace tw::app {
namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Table names carry no leading slash, so exactly one is removed and the rest must match byte for
// byte: "//index.html" becomes "/index.html" and finds nothing. The result points into the static
// table and is not to be freed.
const EmbeddedFile* find_file(std::string_view path) {
  if (path == "/") path = "/index.html";
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  for (std::size_t i = 0; i < kInterfaceFilesCount; ++i) {
    if (path == kInterfaceFiles[i].name) return &kInterfaceFiles[i];
  }
  return nullptr;
}

std::string sniffed_type(std::string_view path, std::string_view bytes) {
  // The length test comes first because substr throws when `at` lies past the end.
  auto starts = [&](std::size_t at, std::string_view magic) {
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
  };
  if (starts(0, "wOF2") || starts(0, "wOFF")) return "application/font-woff";
  // In a RIFF file bytes 4 to 7 hold a length, so the kind is read at offset 8.
  if (starts(0, "RIFF") && starts(8, "WAVE")) return "audio/x-wav";
  if (starts(0, "RIFF") && starts(8, "WEBP")) return "image/webp";
  gboolean uncertain = FALSE;
  // GLib needs a null-terminated name, which a string_view does not promise.
  const std::string name(path);
  gchar* guessed = g_content_type_guess(name.c_str(), reinterpret_cast<const guchar*>(bytes.data()),
                                        bytes.size(), &uncertain);
  gchar* mime = guessed ? g_content_type_get_mime_type(guessed) : nullptr;
  std::string out = mime ? mime : "application/octet-stream";
  g_free(mime);
  g_free(guessed);
  return out;
}

}  // namespace

std::string content_type_for(std::string_view path, std::string_view bytes) {
  if (ends_with(path, ".html")) return "text/html";
  if (ends_with(path, ".js") || ends_with(path, ".mjs")) return "text/javascript";
  if (ends_with(path, ".css")) return "text/css";
  if (ends_with(path, ".svg")) return "image/svg+xml";
  return sniffed_type(path, bytes);
}

Result<std::string> brotli_decompress(std::string_view compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return fail("The Brotli decoder could not be created.");
  std::string out;
  const auto* next_in = reinterpret_cast<const uint8_t*>(compressed.data());
  size_t available_in = compressed.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  uint8_t buffer[64 * 1024];
  // All input is handed over at once, so a request for more input means a truncated stream and
  // ends the loop as a failure. A 70,000-byte file takes two passes, appending 65,536 and then
  // 4,464 bytes.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t* next_out = buffer;
    size_t available_out = sizeof buffer;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) {
    return fail("An embedded file is damaged (its Brotli stream does not decode).");
  }
  return out;
}

std::optional<gtk::ServedFile> find_asset(std::string_view path) {
  const EmbeddedFile* file = find_file(path);
  if (!file) return std::nullopt;
  auto bytes = brotli_decompress(
      std::string_view(reinterpret_cast<const char*>(file->data), file->size));
  if (!bytes) return std::nullopt;
  // Uses the table name, not `path`: for "/" the name is "index.html", whose extension gives the
  // type.
  std::string type = content_type_for(file->name, *bytes);
  return gtk::ServedFile{std::move(type), std::move(bytes).value()};
}

std::vector<std::string> asset_paths() {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < kInterfaceFilesCount; ++i) out.push_back(std::string("/") + kInterfaceFiles[i].name);
  return out;
}

}  // namespace tw::app
