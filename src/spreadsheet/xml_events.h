#pragma once
// A streaming XML reader over expat that hands each event to a handler. Names come as
// written (no namespace processing). A tag offers its attributes both unescaped and raw,
// as written in the file; character data says whether it came from a reference
// (&amp;, &#65;) or a CDATA section, because some rules treat those apart.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/result.h"

namespace tw::spreadsheet {

class Package;

// "x:row" → "row".
inline std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

class XmlTag {
 public:
  XmlTag(std::string_view name, const char** attrs, void* parser) : name_(name), attrs_(attrs), parser_(parser) {}
  std::string_view name() const { return name_; }
  std::string_view local() const { return local_name(name_); }
  // The unescaped value of the attribute with this full name.
  std::optional<std::string_view> attr(std::string_view name) const;
  // Attributes in document order, unescaped.
  std::vector<std::pair<std::string_view, std::string_view>> attrs() const;
  // Calls f(name, value) for each attribute in document order, unescaped, without copying.
  template <class F>
  void each_attr(F&& f) const {
    for (const char** a = attrs_; a && a[0]; a += 2) f(std::string_view(a[0]), std::string_view(a[1]));
  }
  // The value as written in the file (references left as they are), first occurrence.
  std::optional<std::string_view> raw_attr(std::string_view name) const;

 private:
  void load_raw() const;
  std::string_view name_;
  const char** attrs_;
  void* parser_;
  mutable bool raw_loaded_ = false;
  mutable std::vector<std::pair<std::string_view, std::string_view>> raw_;
};

enum class TextKind { kPlain, kReference, kCdata };

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  // Called for start tags and for empty-element tags (which then get end() at once).
  virtual void start(const XmlTag& tag) {}
  virtual void end(std::string_view name) {}
  virtual void text(std::string_view data, TextKind kind) {}
  virtual void cdata_start() {}
};

class XmlParser {
 public:
  explicit XmlParser(XmlHandler& handler);
  ~XmlParser();
  XmlParser(const XmlParser&) = delete;
  XmlParser& operator=(const XmlParser&) = delete;

  // Feeds the next block; false once the document has failed or was stopped.
  bool feed(std::string_view block, bool last = false);
  // Ends the parse from inside a handler; later feeds are ignored.
  void stop();
  bool stopped() const { return stopped_; }
  // The error, when the document broke: "{what} at line {n}".
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool stopped_ = false;
  std::string error_;
};

// Parses one part of a package to its end (or until the handler stops the parser).
// Fails with the package's sentence, or with "XML error in {part}: {what}".
Status parse_part(Package& package, const std::string& stored_name, XmlHandler& handler);

// Decodes "_x000D_" and its kin, the escapes Open XML uses for characters XML can't carry.
std::string decode_ooxml_escapes(std::string_view s);

}  // namespace tw::spreadsheet
