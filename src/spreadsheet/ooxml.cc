/*
 * Finds the parts of an Open XML package by following its relationships. A relationship part is
 * parsed into a map from id to type and resolved target; the package's root one leads to the
 * workbook part, and a map passed to workbook_parts gives the strings and styles parts. Types are
 * matched by their ending, without regard to ASCII case, so the prefix in front doesn't matter. A
 * resolved target is only a name: Package::find tells whether the package has it.
 */
#include "spreadsheet/ooxml.h"

#include "spreadsheet/xml_events.h"

namespace tw::spreadsheet {

std::string part_folder(std::string_view part) {
  const auto slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

WorkbookParts workbook_parts(const std::map<std::string, Relationship>& rels, std::string_view workbook_part,
                             std::string_view extension) {
  WorkbookParts parts;
  // The map runs in the text order of the ids, not in file order: "rId10" comes before "rId9", so
  // "rId9" wins over it.
  for (const auto& [id, rel] : rels) {
    if (ends_with_ascii_nocase(rel.type, "/sharedStrings")) parts.shared_strings = rel.target;
    else if (ends_with_ascii_nocase(rel.type, "/styles")) parts.styles = rel.target;
  }
  const std::string folder = part_folder(workbook_part);
  if (parts.shared_strings.empty()) parts.shared_strings = folder + "sharedStrings" + std::string(extension);
  if (parts.styles.empty()) parts.styles = folder + "styles" + std::string(extension);
  return parts;
}

std::string rels_part_of(std::string_view part) {
  const std::string folder = part_folder(part);
  // The folder's length is where the bare name starts; a part at the root gives "_rels/" and its
  // name.
  return folder + "_rels/" + std::string(part.substr(folder.size())) + ".rels";
}

namespace {

class RelsHandler : public XmlHandler {
 public:
  RelsHandler(std::string folder, std::map<std::string, Relationship>& out) : folder_(std::move(folder)), out_(out) {}
  void start(const XmlTag& tag) override {
    if (tag.local() != "Relationship") return;
    const auto id = tag.attr("Id");
    const auto target = tag.attr("Target");
    if (!id || !target) return;
    // External targets (web addresses) name no part.
    if (tag.attr("TargetMode").value_or("") == "External") return;
    Relationship rel;
    rel.type = std::string(tag.attr("Type").value_or(""));
    rel.target = resolve_target(folder_, *target);
    // emplace keeps the first relationship when an id repeats.
    out_.emplace(std::string(*id), std::move(rel));
  }

 private:
  std::string folder_;
  std::map<std::string, Relationship>& out_;
};

}  // namespace

Result<std::map<std::string, Relationship>> read_relationships(Package& pkg, std::string_view rels_part) {
  std::map<std::string, Relationship> out;
  const auto stored = pkg.find(rels_part);
  if (!stored) return out;
  // Targets are relative to the folder of the part the relationships belong to.
  std::string folder = part_folder(rels_part);
  // "xl/_rels/" becomes "xl/", and "_rels/" becomes "", the package root. Otherwise "styles.xml"
  // would resolve to "xl/_rels/styles.xml".
  if (folder.size() >= 6 && folder.compare(folder.size() - 6, 6, "_rels/") == 0) folder.resize(folder.size() - 6);
  RelsHandler handler(folder, out);
  auto st = parse_part(pkg, *stored, handler);
  if (!st) return Error{st.error()};
  return out;
}

std::optional<std::string> find_workbook_part(Package& pkg, std::string_view fallback) {
  auto root = read_relationships(pkg, "_rels/.rels");
  // A root part that can't be read isn't reported; the fallback name is tried instead.
  if (root) {
    for (const auto& [id, rel] : *root) {
      if (ends_with_ascii_nocase(rel.type, "/officeDocument") && !rel.target.empty()) {
        if (auto stored = pkg.find(rel.target)) return stored;
      }
    }
  }
  return pkg.find(fallback);
}

SheetKind sheet_kind_of(std::string_view type) {
  if (ends_with_ascii_nocase(type, "/chartsheet")) return SheetKind::kChartSheet;
  if (ends_with_ascii_nocase(type, "/dialogsheet")) return SheetKind::kDialogSheet;
  if (ends_with_ascii_nocase(type, "/xlMacrosheet") || ends_with_ascii_nocase(type, "/xlIntlMacrosheet")) {
    return SheetKind::kMacroSheet;
  }
  return SheetKind::kWorksheet;
}

Result<std::unique_ptr<Package>> open_ooxml_package(const std::filesystem::path& path) {
  auto pkg = Package::open(path);
  // Only a zip error leads to the second look at the file; I/O errors pass through unchanged.
  if (!pkg && pkg.error().rfind("Zip error: ", 0) == 0 && is_encrypted_package(path)) {
    return fail(std::string(kPasswordProtected));
  }
  return pkg;
}

}  // namespace tw::spreadsheet
