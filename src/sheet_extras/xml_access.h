#pragma once
// Raw attribute access and unescaping for the links-and-colours pass, which compares
// attribute values as they are written in the file.

#include <optional>
#include <string>
#include <string_view>

#include "spreadsheet/xml_events.h"

namespace tw::sheet_extras {

using spreadsheet::XmlTag;

// A copy of the raw value of the first attribute whose full name as written is `name`.
std::optional<std::string> xml_attr(const XmlTag& tag, std::string_view name);
// UTF-8 with invalid sequences replaced by U+FFFD, then the five predefined entities and
// numeric character references resolved; when that fails, the decoded text as it stands.
std::string xml_unescape_text(std::string_view bytes);
std::string xml_attr_text(std::string_view raw_value);

// Local name of a tag: the part after the first ":".
inline std::string_view tag_local(std::string_view name) { return spreadsheet::local_name(name); }

}  // namespace tw::sheet_extras
