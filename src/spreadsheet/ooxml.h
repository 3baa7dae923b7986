#pragma once
// What .xlsx and .xlsb packages share: relationships and part names.

#include <map>
#include <string>
#include <string_view>

#include "lib/result.h"
#include "spreadsheet/package.h"
#include "spreadsheet/workbook.h"

namespace tw::spreadsheet {

struct Relationship {
  std::string type;
  std::string target;  // resolved to a part name
};

// The folder part of a part name, with its trailing "/" ("xl/" for "xl/workbook.xml").
std::string part_folder(std::string_view part);
// The relationship part of a part: "xl/_rels/workbook.xml.rels".
std::string rels_part_of(std::string_view part);

// Relationships by id; a missing relationship part gives none.
Result<std::map<std::string, Relationship>> read_relationships(Package& pkg, std::string_view rels_part);

// The shared-strings and styles parts that a workbook part's relationships name (the last
// of each kind wins); where none does, "sharedStrings" and "styles" with `extension` in the
// workbook part's folder.
struct WorkbookParts {
  std::string shared_strings;
  std::string styles;
};
WorkbookParts workbook_parts(const std::map<std::string, Relationship>& rels, std::string_view workbook_part,
                             std::string_view extension);

// The workbook part named by the package's office-document relationship, or `fallback`.
// Answers the stored name, or nothing when the package has no such part.
std::optional<std::string> find_workbook_part(Package& pkg, std::string_view fallback);

// The sheet kind that a relationship type names.
SheetKind sheet_kind_of(std::string_view relationship_type);

// Opens a package for one of the Open XML formats, turning a compound file that holds an
// encrypted package into "Workbook is password protected".
Result<std::unique_ptr<Package>> open_ooxml_package(const std::filesystem::path& path);

}  // namespace tw::spreadsheet
