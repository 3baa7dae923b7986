/*
 * Streams a package part through expat: parse_part hands each block it reads to XmlParser::feed,
 * expat calls the static functions of Impl while that block is parsed, and they pass tags, text
 * and CDATA starts on to the XmlHandler. XmlTag doesn't copy; its views point into expat's own
 * memory, so they hold only while the handler's start() runs. A parse ends early by stop() or by
 * an error, and both stay set, so later feeds do nothing.
 */
#include "spreadsheet/xml_events.h"

#include <expat.h>

#include <cstring>

#include "lib/utf8.h"
#include "spreadsheet/package.h"

namespace tw::spreadsheet {

struct XmlParser::Impl {
  XML_Parser parser = nullptr;
  XmlHandler* handler = nullptr;
  XmlParser* owner = nullptr;
  bool in_cdata = false;

  // Whether the bytes of the current event begin with "&": expat hands the character of a
  // reference over as an event of its own, and the raw input tells which it was.
  bool current_is_reference() const {
    int offset = 0, size = 0;
    const char* ctx = XML_GetInputContext(parser, &offset, &size);
    return ctx && offset >= 0 && offset < size && ctx[offset] == '&';
  }

  static void on_start(void* ud, const XML_Char* name, const XML_Char** attrs) {
    auto* self = static_cast<Impl*>(ud);
    XmlTag tag(name, attrs, self->parser);
    self->handler->start(tag);
  }
  static void on_end(void* ud, const XML_Char* name) {
    static_cast<Impl*>(ud)->handler->end(name);
  }
  static void on_text(void* ud, const XML_Char* s, int len) {
    auto* self = static_cast<Impl*>(ud);
    // CDATA is tested first because its text can itself begin with "&", which is a literal
    // character there and no reference.
    const TextKind kind = self->in_cdata ? TextKind::kCdata
                          : self->current_is_reference() ? TextKind::kReference
                                                         : TextKind::kPlain;
    self->handler->text(std::string_view(s, static_cast<std::size_t>(len)), kind);
  }
  static void on_cdata_start(void* ud) {
    auto* self = static_cast<Impl*>(ud);
    self->in_cdata = true;
    self->handler->cdata_start();
  }
  static void on_cdata_end(void* ud) { static_cast<Impl*>(ud)->in_cdata = false; }
};

XmlParser::XmlParser(XmlHandler& handler) : impl_(std::make_unique<Impl>()) {
  impl_->parser = XML_ParserCreate(nullptr);
  impl_->handler = &handler;
  impl_->owner = this;
  // Expat gives this pointer back to the callbacks as `ud`; the Impl lives on the heap, so its
  // address stays put for the parser's life.
  XML_SetUserData(impl_->parser, impl_.get());
  XML_SetElementHandler(impl_->parser, &Impl::on_start, &Impl::on_end);
  XML_SetCharacterDataHandler(impl_->parser, &Impl::on_text);
  XML_SetCdataSectionHandler(impl_->parser, &Impl::on_cdata_start, &Impl::on_cdata_end);
}

XmlParser::~XmlParser() {
  if (impl_->parser) XML_ParserFree(impl_->parser);
}

void XmlParser::stop() {
  if (stopped_) return;
  stopped_ = true;
  XML_StopParser(impl_->parser, XML_FALSE);
}

bool XmlParser::feed(std::string_view block, bool last) {
  if (stopped_ || failed()) return false;
  const auto status = XML_Parse(impl_->parser, block.data(), static_cast<int>(block.size()), last ? 1 : 0);
  // Callbacks run inside XML_Parse, so a handler may have called stop() meanwhile. Expat then
  // reports the aborted parse as an error too; testing stopped_ first keeps a wanted stop out of
  // error_.
  if (stopped_) return false;
  if (status == XML_STATUS_ERROR) {
    error_ = std::string(XML_ErrorString(XML_GetErrorCode(impl_->parser))) + " at line " +
             std::to_string(XML_GetCurrentLineNumber(impl_->parser));
    return false;
  }
  return true;
}

std::optional<std::string_view> XmlTag::attr(std::string_view name) const {
  for (const char** a = attrs_; a && a[0]; a += 2) {
    if (name == a[0]) return std::string_view(a[1]);
  }
  return std::nullopt;
}

std::vector<std::pair<std::string_view, std::string_view>> XmlTag::attrs() const {
  std::vector<std::pair<std::string_view, std::string_view>> out;
  for (const char** a = attrs_; a && a[0]; a += 2) out.emplace_back(a[0], a[1]);
  return out;
}

void XmlTag::load_raw() const {
  // Set before the scan, so that a tag without attributes isn't scanned again on each lookup.
  raw_loaded_ = true;
  auto* parser = static_cast<XML_Parser>(parser_);
  int offset = 0, size = 0;
  const char* ctx = parser ? XML_GetInputContext(parser, &offset, &size) : nullptr;
  const int count = parser ? XML_GetCurrentByteCount(parser) : 0;
  // Expat counts 0 bytes for a tag that comes out of an internal entity, so that case takes the
  // fallback below.
  if (!ctx || offset < 0 || count <= 0 || offset + count > size) {
    // No raw input at hand: the unescaped values are the best there is.
    raw_ = attrs();
    return;
  }
  // The tag is well-formed (expat has checked it): "<name a='v' b="w" ...>".
  const std::string_view t(ctx + offset, static_cast<std::size_t>(count));
  // Skips "<" and the name: for a tag named "row" the scan begins at 4.
  std::size_t i = 1 + name_.size();
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (i < t.size()) {
    while (i < t.size() && space(t[i])) ++i;
    if (i >= t.size() || t[i] == '/' || t[i] == '>') break;
    const std::size_t name_start = i;
    while (i < t.size() && !space(t[i]) && t[i] != '=') ++i;
    const std::string_view name = t.substr(name_start, i - name_start);
    while (i < t.size() && (space(t[i]) || t[i] == '=')) ++i;
    if (i >= t.size()) break;
    const char quote = t[i];
    // Only the quote that opened the value closes it, so the other quote, ">" or "/" may stand
    // inside.
    const std::size_t close = t.find(quote, i + 1);
    if (close == std::string_view::npos) break;
    raw_.emplace_back(name, t.substr(i + 1, close - i - 1));
    i = close + 1;
  }
}

std::optional<std::string_view> XmlTag::raw_attr(std::string_view name) const {
  if (!raw_loaded_) load_raw();
  for (const auto& [n, v] : raw_) {
    if (n == name) return v;
  }
  return std::nullopt;
}

Status parse_part(Package& package, const std::string& stored_name, XmlHandler& handler) {
  XmlParser parser(handler);
  auto st = package.read(stored_name, [&parser](std::string_view block) { return parser.feed(block); });
  if (!st) return st;
  // The empty last block tells expat the input is over; without it a part cut off inside an
  // element would pass as parsed. A stopped parse skips it and counts as success.
  if (!parser.stopped() && !parser.failed()) parser.feed({}, true);
  if (parser.failed()) return fail("XML error in " + part_label(stored_name) + ": " + parser.error());
  return {};
}

std::string decode_ooxml_escapes(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The code unit of an escape at `i`, or -1.
  auto escape_at = [&](std::size_t i) -> long {
    if (s.size() - i < 7 || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
    long v = 0;
    for (std::size_t k = 2; k < 6; ++k) {
      const int h = hex(s[i + k]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    return v;
  };
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    long v = escape_at(i);
    if (v < 0) {
      out.push_back(s[i]);
      ++i;
      continue;
    }
    // The scan goes on after the escape and never rereads its output: "_x005F_x000D_" gives "_"
    // and then the plain text "x000D_".
    i += 7;
    auto c = static_cast<char32_t>(v);
    if (c >= 0xD800 && c <= 0xDBFF && i < s.size()) {
      // A character beyond the first plane comes as a pair of escapes.
      const long low = escape_at(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // For "_xD83D__xDE00_": 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. When no low half
        // follows, `i` stays put and the next escape is decoded by itself.
        c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        i += 7;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // half a pair: no character at all
    text::append_utf8(out, c);
  }
  return out;
}

}  // namespace tw::spreadsheet
