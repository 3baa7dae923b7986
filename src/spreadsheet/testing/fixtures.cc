/*
 * Builds small spreadsheet files for tests in four formats: zipped XML workbooks, OpenDocument
 * sheets, zipped binary workbooks and legacy .xls. For the first three, a list of part names and
 * contents is put together in memory and write_zip packs it. The .xls path joins length-prefixed
 * records into one stream, wraps that in a compound file and hands the bytes to write_bytes. The
 * binary formats share the little-endian and UTF-16 helpers. No state lives between calls, but
 * within a call the order counts, since part names, relationship ids, byte offsets and sector
 * numbers written in one place must match what is laid out in another.
 */
#include "spreadsheet/testing/fixtures.h"

#include <zip.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tw::spreadsheet::fixtures {

// Binary mode keeps newline bytes as they are on platforms that translate them in text mode. An
// existing file is replaced, but the parent directory must already exist, as ofstream creates only
// the file.
void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_zip(const std::filesystem::path& path, const Entries& entries) {
  // Removing a path that does not exist is no error, so a first run and a rerun both start from
  // nothing.
  std::filesystem::remove(path);
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("zip_open failed");
  for (const auto& [name, data] : entries) {
    // libzip reads the buffer at close: keep a copy alive that it frees itself.
    void* copy = std::malloc(data.size() + 1);
    std::memcpy(copy, data.data(), data.size());
    // The final 1 passes ownership of the copy to the source, which frees it with free; this is
    // why the buffer comes from malloc and not new. Once added, the source belongs to the archive.
    zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
    // ZIP_FL_OVERWRITE lets a later entry with the same name replace an earlier one instead of
    // failing. xlsx_entries relies on this for book.extra.
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      throw std::runtime_error("zip_file_add failed");
    }
  }
  // The archive is written out only here, so errors such as an unwritable directory can first show
  // at this call.
  if (zip_close(z) < 0) throw std::runtime_error("zip_close failed");
}

// ---- Open XML ----

std::string worksheet(std::string_view sheet_data, std::string_view after) {
  // Both arguments go in as raw XML, so callers escape text themselves. The second one lands
  // behind sheetData but still inside worksheet, which is where elements such as mergeCells
  // belong.
  return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                     R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                     R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                     "<sheetData>") +
         std::string(sheet_data) + "</sheetData>" + std::string(after) + "</worksheet>";
}

// A cell's style index is a position in xf_formats, not a format id. With xf_formats {0, 14}, a
// cell with s="1" gets number format 14. Ids that are not built in need a matching pair in custom,
// whose code is inserted unescaped.
std::string styles_with_formats(const std::vector<std::uint32_t>& xf_formats,
                                const std::vector<std::pair<std::uint32_t, std::string>>& custom) {
  std::string s = R"(<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
  if (!custom.empty()) {
    s += "<numFmts count=\"" + std::to_string(custom.size()) + "\">";
    for (const auto& [id, code] : custom) s += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"" + code + "\"/>";
    s += "</numFmts>";
  }
  s += R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)";
  s += R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)";
  s += "<cellXfs count=\"" + std::to_string(xf_formats.size()) + "\">";
  for (auto id : xf_formats) s += "<xf numFmtId=\"" + std::to_string(id) + "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
  s += "</cellXfs></styleSheet>";
  return s;
}

// Sheet parts are numbered by position in the book, whatever their kind: a chart sheet in second
// place becomes chartsheets/sheet2.xml, and no worksheets/sheet2.xml exists. Sheet names, states
// and XML are inserted as given, so special characters must already be escaped.
Entries xlsx_entries(const XlsxBook& book) {
  Entries e;
  // Content types name every part, as other readers find the parts by them.
  std::string types = R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
                      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
                      R"(<Default Extension="xml" ContentType="application/xml"/>)"
                      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const bool chart = book.sheets[i].rel_type == kRelChartsheet;
    // This repeats the naming rule used for the part itself in the second loop. Change both
    // together, or the content type will point to a part that is not in the package.
    types += std::string(R"(<Override PartName="/xl/)") + (chart ? "chartsheets/sheet" : "worksheets/sheet") + std::to_string(i + 1) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml." + (chart ? "chartsheet" : "worksheet") + "+xml\"/>";
  }
  // An empty list leaves out the shared strings altogether: no content type, no relationship and
  // no part. The same test guards the other two places further down, and styles follow the same
  // pattern.
  if (!book.shared.empty()) types += R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)";
  if (!book.styles.empty()) types += R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)";
  types += "</Types>";
  e.push_back({"[Content_Types].xml", types});
  e.push_back({"_rels/.rels",
               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
               R"(</Relationships>)"});
  std::string wb = R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                   R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)";
  if (book.date1904) wb += R"(<workbookPr date1904="1"/>)";
  wb += "<sheets>";
  std::string rels = R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const auto& s = book.sheets[i];
    // The id ties the sheet element in the workbook to its relationship, and through the
    // relationship's target to the part. Targets are relative to xl/, hence the prefix only on the
    // entry name.
    const std::string id = "rId" + std::to_string(i + 1);
    const bool chart = s.rel_type == kRelChartsheet;
    const std::string part = (chart ? "chartsheets/sheet" : "worksheets/sheet") + std::to_string(i + 1) + ".xml";
    wb += "<sheet name=\"" + s.name + "\" sheetId=\"" + std::to_string(i + 1) + "\"";
    if (!s.state.empty()) wb += " state=\"" + s.state + "\"";
    wb += " r:id=\"" + id + "\"/>";
    rels += "<Relationship Id=\"" + id + "\" Type=\"" + s.rel_type + "\" Target=\"" + part + "\"/>";
    e.push_back({"xl/" + part, s.xml});
  }
  wb += "</sheets></workbook>";
  const std::size_t n = book.sheets.size();
  if (!book.shared.empty()) {
    // The sheets hold rId1 to rIdn, so the shared strings take n + 1 and the styles n + 2. With
    // two sheets these are rId3 and rId4, and the styles keep rId4 even when there are no shared
    // strings.
    rels += "<Relationship Id=\"rId" + std::to_string(n + 1) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    std::string sst = R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    // Each item is the inner XML of an si element, so the caller supplies the t element or the
    // rich text runs.
    for (const auto& si : book.shared) sst += "<si>" + si + "</si>";
    sst += "</sst>";
    e.push_back({"xl/sharedStrings.xml", sst});
  }
  if (!book.styles.empty()) {
    rels += "<Relationship Id=\"rId" + std::to_string(n + 2) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
    e.push_back({"xl/styles.xml", book.styles});
  }
  rels += "</Relationships>";
  e.push_back({"xl/workbook.xml", wb});
  e.push_back({"xl/_rels/workbook.xml.rels", rels});
  // Extras come last so that, once zipped, one with the name of a generated part takes its place.
  // The returned list itself can still hold both.
  for (const auto& x : book.extra) e.push_back(x);
  return e;
}

void write_xlsx(const std::filesystem::path& path, const XlsxBook& book) { write_zip(path, xlsx_entries(book)); }

// ---- OpenDocument ----

void write_ods(const std::filesystem::path& path, std::string_view body, std::string_view automatic_styles,
               const Entries& extra) {
  Entries e;
  // OpenDocument expects the mimetype entry to be the first in the archive, so nothing may be
  // pushed before it.
  e.push_back({"mimetype", "application/vnd.oasis.opendocument.spreadsheet"});
  e.push_back({"META-INF/manifest.xml",
               R"(<?xml version="1.0" encoding="UTF-8"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
               R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
               R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)"});
  e.push_back({"content.xml",
               std::string(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
                           R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                           R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
                           R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                           R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                           R"(xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" )"
                           R"(xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.2">)"
                           "<office:automatic-styles>") +
                   std::string(automatic_styles) + "</office:automatic-styles><office:body><office:spreadsheet>" +
                   std::string(body) + "</office:spreadsheet></office:body></office:document-content>"});
  // An extra with a known name replaces the content in place and keeps its position, so overriding
  // mimetype does not move it from the front. Other names are appended, without being added to the
  // manifest.
  for (const auto& x : extra) {
    bool replaced = false;
    for (auto& y : e) {
      if (y.first == x.first) { y.second = x.second; replaced = true; }
    }
    if (!replaced) e.push_back(x);
  }
  write_zip(path, e);
}

// ---- Binary Open XML ----

std::string le16(std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low half first: 0x12345678 becomes the bytes 78 56 34 12.
std::string le32(std::uint32_t v) { return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16)); }
// The bit pattern is copied with memcpy, as reading a double through an integer pointer is
// undefined behaviour. On IEEE 754 platforms 1.0 gives six zero bytes, then F0 3F.
std::string le64f(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return le32(static_cast<std::uint32_t>(bits)) + le32(static_cast<std::uint32_t>(bits >> 32));
}

namespace {
// Decodes UTF-8 sequences of one, two and three bytes, each into one UTF-16 unit. The bytes C3 A9
// give 3 << 6 | 0x29 = 0xE9. Input must consist of complete sequences of these lengths, since the
// following bytes are read without a check and surrogate pairs are not produced.
std::u16string utf16(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c;
    if (b < 0x80) { c = b; i += 1; }
    else if ((b >> 5) == 6) { c = (b & 0x1F) << 6 | (s[i + 1] & 0x3F); i += 2; }
    else { c = (b & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F); i += 3; }
    out.push_back(static_cast<char16_t>(c));
  }
  return out;
}
std::string units(const std::u16string& u) {
  std::string out;
  for (char16_t c : u) out += le16(c);
  return out;
}
}  // namespace

// The prefix counts UTF-16 units, not bytes: "AB" becomes 02 00 00 00 41 00 42 00.
std::string wide(std::string_view utf8) {
  const auto u = utf16(utf8);
  return le32(static_cast<std::uint32_t>(u.size())) + units(u);
}

// Types and sizes are written in groups of seven bits, lowest first, with the top bit set while
// another byte follows. Type 615 (0x267) becomes E7 04, and a payload of 300 bytes has the size AC
// 02. Types must stay below 0x4000 to fit two bytes. The do loop makes an empty payload still
// write its single size byte of 0.
std::string xlsb_record(std::uint32_t type, std::string_view payload) {
  std::string out;
  if (type < 0x80) {
    out.push_back(static_cast<char>(type));
  } else {
    out.push_back(static_cast<char>((type & 0x7F) | 0x80));
    out.push_back(static_cast<char>(type >> 7));
  }
  std::uint32_t size = static_cast<std::uint32_t>(payload.size());
  do {
    std::uint8_t b = size & 0x7F;
    size >>= 7;
    if (size) b |= 0x80;
    out.push_back(static_cast<char>(b));
  } while (size);
  out.append(payload);
  return out;
}

// Only the row index varies; the other nine payload bytes are zero. Cell records carry no row
// number, so they must follow the record of the row they belong to.
std::string xlsb_row(std::uint32_t row) { return xlsb_record(0, le32(row) + le32(0) + le16(0) + le16(0) + std::string(1, '\0')); }

// The style index fills the low 24 bits and the mask keeps the top byte zero. The value must
// already be encoded to suit the record type.
std::string xlsb_cell(std::uint32_t type, std::uint32_t col, std::uint32_t style, std::string_view value) {
  return xlsb_record(type, le32(col) + le32(style & 0xFFFFFF) + std::string(value));
}

void write_xlsb(const std::filesystem::path& path, const XlsbBook& book) {
  Entries e;
  e.push_back({"[Content_Types].xml", R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"});
  e.push_back({"_rels/.rels",
               R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
               R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.bin"/>)"
               R"(</Relationships>)"});
  std::string wb = xlsb_record(131, "");  // begin book
  wb += xlsb_record(153, le32(book.date1904 ? 1 : 0) + le32(0) + wide(""));
  wb += xlsb_record(143, "");  // begin bundle shs
  std::string rels = R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const auto& s = book.sheets[i];
    const std::string id = "rId" + std::to_string(i + 1);
    // The relationship id is stored as text here and must equal the Id put into rels below, as it
    // is the only link from the sheet's name to its part.
    wb += xlsb_record(156, le32(s.state) + le32(static_cast<std::uint32_t>(i + 1)) + wide(id) + wide(s.name));
    const std::string part = (s.chart ? "chartsheets/sheet" : "worksheets/sheet") + std::to_string(i + 1) + ".bin";
    rels += "<Relationship Id=\"" + id + "\" Type=\"" + std::string(s.chart ? kRelChartsheet : kRelWorksheet) +
            "\" Target=\"" + part + "\"/>";
    // The begin and end records are supplied here, so s.records should hold just the rows and
    // cells in between.
    std::string sheet = xlsb_record(129, "") + xlsb_record(145, "") + s.records + xlsb_record(146, "") + xlsb_record(130, "");
    e.push_back({"xl/" + part, sheet});
  }
  wb += xlsb_record(144, "") + xlsb_record(132, "");
  // These two ids have letters where the sheets have numbers, so they cannot clash however many
  // sheets there are. Both parts are written even when their lists are empty, which keeps the
  // relationships valid.
  rels += R"(<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.bin"/>)";
  rels += R"(<Relationship Id="rIdT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.bin"/>)";
  rels += "</Relationships>";
  // The two counts are the total uses and the distinct strings; both get the list size, as uses in
  // cells are not counted. The leading zero byte of each item marks a plain string.
  std::string sst = xlsb_record(159, le32(static_cast<std::uint32_t>(book.shared.size())) + le32(static_cast<std::uint32_t>(book.shared.size())));
  for (const auto& s : book.shared) sst += xlsb_record(19, std::string(1, '\0') + wide(s));
  sst += xlsb_record(160, "");
  std::string styles = xlsb_record(278, "");  // begin style sheet
  styles += xlsb_record(615, le32(static_cast<std::uint32_t>(book.formats.size())));
  for (const auto& [id, code] : book.formats) styles += xlsb_record(44, le16(id) + wide(code));
  styles += xlsb_record(616, "");
  // One base style record comes first, with 0xFFFF in the place where the cell formats below have
  // 0, the index of this base. Cell style numbers index only the later list, so this record does
  // not shift them.
  styles += xlsb_record(626, le32(1)) + xlsb_record(47, le16(0xFFFF) + le16(0) + std::string(12, '\0')) + xlsb_record(627, "");
  styles += xlsb_record(617, le32(static_cast<std::uint32_t>(book.xf_formats.size())));
  for (auto f : book.xf_formats) styles += xlsb_record(47, le16(0) + le16(f) + std::string(12, '\0'));
  styles += xlsb_record(618, "") + xlsb_record(279, "");
  e.push_back({"xl/workbook.bin", wb});
  e.push_back({"xl/_rels/workbook.bin.rels", rels});
  e.push_back({"xl/sharedStrings.bin", sst});
  e.push_back({"xl/styles.bin", styles});
  write_zip(path, e);
}

// ---- Legacy .xls ----

std::string biff(std::uint16_t type, std::string_view payload) {
  return le16(type) + le16(static_cast<std::uint16_t>(payload.size())) + std::string(payload);
}

// Writes the length in UTF-16 units, a width byte, then the characters. A single unit above 0xFF
// makes the whole string two bytes wide: "é" is stored as E9 with width 0, while "€" is stored as
// AC 20 with width 1. With a one-byte count the string must not exceed 255 units.
std::string biff_unicode(std::string_view utf8, bool two_byte_count) {
  const auto u = utf16(utf8);
  bool high = false;
  for (char16_t c : u) high = high || c > 0xFF;
  std::string out = two_byte_count ? le16(static_cast<std::uint16_t>(u.size())) : std::string(1, static_cast<char>(u.size()));
  out.push_back(high ? 1 : 0);
  if (high) {
    out += units(u);
  } else {
    for (char16_t c : u) out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string biff_cell(std::uint16_t type, std::uint16_t row, std::uint16_t col, std::uint16_t xf, std::string_view rest) {
  return biff(type, le16(row) + le16(col) + le16(xf) + std::string(rest));
}

std::string xls_workbook_stream(const XlsBook& book) {
  auto bof = [](std::uint16_t dt) { return biff(0x0809, le16(0x0600) + le16(dt) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(0x0006)); };
  std::string head = bof(0x0005);
  // This only adds the record; the rest of the stream is written unencrypted either way.
  if (book.password) head += biff(0x002F, le16(1) + std::string(52, '\0'));
  head += biff(0x0042, le16(1200));
  head += biff(0x0022, le16(book.date1904 ? 1 : 0));
  for (const auto& [id, code] : book.formats) head += biff(0x041E, le16(id) + biff_unicode(code));
  for (auto f : book.xf_formats) head += biff(0x00E0, le16(0) + le16(f) + std::string(16, '\0'));
  std::string tail;
  if (!book.shared.empty()) {
    std::string sst = le32(static_cast<std::uint32_t>(book.shared.size())) + le32(static_cast<std::uint32_t>(book.shared.size()));
    for (const auto& s : book.shared) sst += biff_unicode(s);
    // The split counts bytes from the start of the payload, including the two 4-byte counts. If
    // "Hello" is the sole string and has a two-byte length, the payload is 16 bytes and a split of
    // 13 leaves "He" in the first record and "llo" in the second. Zero, or a value at or past the
    // end, gives one record.
    if (book.sst_split > 0 && book.sst_split < sst.size()) {
      // A CONTINUE that cuts a string's characters starts with their width byte again.
      // The cut must land inside the characters of a one-byte string (the tests see to it).
      tail += biff(0x00FC, sst.substr(0, book.sst_split));
      tail += biff(0x003C, std::string(1, '\0') + sst.substr(book.sst_split));
    } else {
      tail += biff(0x00FC, sst);
    }
  }
  tail += biff(0x000A, "");
  std::vector<std::string> sheets;
  // The sheets are built before the records that point to them, because their sizes are needed for
  // the offsets.
  for (const auto& s : book.sheets) sheets.push_back(bof(s.kind == 2 ? 0x0020 : 0x0010) + s.records + biff(0x000A, ""));
  std::size_t bound_size = 0;
  // Adds up the record header (4), the offset (4), state and kind (2) and the name, so "Data"
  // takes 16 bytes. It must match the record built below, or every sheet offset will be wrong.
  for (const auto& s : book.sheets) bound_size += 4 + 4 + 2 + biff_unicode(s.name, false).size();
  // Offsets count from the start of the stream to a sheet's first record. If the parts before the
  // sheets total 300 bytes and the first sheet has 50, the offsets are 300 and 350.
  std::size_t offset = head.size() + bound_size + tail.size();
  std::string bound;
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const auto& s = book.sheets[i];
    bound += biff(0x0085, le32(static_cast<std::uint32_t>(offset)) + std::string(1, static_cast<char>(s.state)) +
                              std::string(1, static_cast<char>(s.kind)) + biff_unicode(s.name, false));
    offset += sheets[i].size();
  }
  std::string out = head + bound + tail;
  for (const auto& s : sheets) out += s;
  return out;
}

// Lays out sectors in the order FAT, directory, mini FAT, mini stream, large streams. All sizes
// are worked out first, as the FAT must be big enough to describe itself as well as the rest.
// Streams below 4096 bytes share the mini stream.
std::string compound_file(const std::vector<std::pair<std::string, std::string>>& streams) {
  constexpr std::uint32_t kSector = 512, kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;
  auto sectors_for = [](std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit; };
  // The mini stream: small streams, each in whole 64-byte mini sectors.
  std::string mini;
  std::vector<std::uint32_t> mini_fat;
  std::vector<std::uint32_t> starts(streams.size(), kEnd);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const auto& data = streams[i].second;
    // Empty streams get no sectors at all and keep kEnd as their start.
    if (data.size() >= 4096 || data.empty()) continue;
    const auto first = static_cast<std::uint32_t>(mini_fat.size());
    const std::size_t n = sectors_for(data.size(), 64);
    // Each slot names the next mini sector. A first stream of 130 bytes needs three, giving 1, 2,
    // kEnd, and the data is then padded to 192 bytes.
    for (std::size_t k = 0; k < n; ++k) mini_fat.push_back(k + 1 < n ? first + static_cast<std::uint32_t>(k) + 1 : kEnd);
    starts[i] = first;
    mini += data;
    mini.resize(mini_fat.size() * 64, '\0');
  }
  // A directory entry takes 128 bytes, four to a sector, and the root needs one besides the
  // streams.
  const std::size_t dir_sectors = sectors_for((streams.size() + 1) * 128, kSector);
  const std::size_t mini_fat_sectors = sectors_for(mini_fat.size() * 4, kSector);
  const std::size_t mini_sectors = sectors_for(mini.size(), kSector);
  std::size_t big_sectors = 0;
  for (const auto& [name, data] : streams) {
    if (data.size() >= 4096) big_sectors += sectors_for(data.size(), kSector);
  }
  const std::size_t other = dir_sectors + mini_fat_sectors + mini_sectors + big_sectors;
  // Grows until the FAT, at 128 entries a sector, also covers its own sectors. With 127 other
  // sectors one is enough; with 128 it takes two.
  std::size_t fat_sectors = 1;
  while (fat_sectors * 128 < other + fat_sectors) ++fat_sectors;
  std::vector<std::uint32_t> fat(fat_sectors * 128, kFree);
  std::uint32_t next = 0;
  // Hands out the next n sectors in a row and links them. The calls must run in the same order as
  // the pieces are joined in body, since nothing else ties a sector number to its data. For n = 0
  // it uses no sector and returns kEnd.
  auto chain = [&](std::size_t n) {
    const std::uint32_t first = next;
    for (std::size_t k = 0; k < n; ++k, ++next) fat[next] = k + 1 < n ? next + 1 : kEnd;
    return n ? first : kEnd;
  };
  for (std::size_t k = 0; k < fat_sectors; ++k) fat[next++] = kFatSect;
  const std::uint32_t dir_start = chain(dir_sectors);
  const std::uint32_t mini_fat_start = chain(mini_fat_sectors);
  const std::uint32_t mini_start = chain(mini_sectors);
  std::string body;  // sectors after the FAT
  std::string dir;
  auto entry = [](std::string_view name, std::uint8_t type, std::uint32_t child, std::uint32_t right, std::uint32_t start, std::uint32_t size) {
    std::string e(128, '\0');
    const auto u = utf16(name);
    for (std::size_t k = 0; k < u.size() && k < 31; ++k) {
      e[2 * k] = static_cast<char>(u[k] & 0xFF);
      e[2 * k + 1] = static_cast<char>(u[k] >> 8);
    }
    // The length is in bytes and includes the terminating zero unit, so "Workbook" gives 18. Names
    // are cut to 31 units to leave room for it in the 64-byte field.
    const auto len = le16(static_cast<std::uint16_t>((std::min<std::size_t>(u.size(), 31) + 1) * 2));
    e.replace(64, 2, len);
    e[66] = static_cast<char>(type);
    e[67] = 1;  // black
    e.replace(68, 4, le32(0xFFFFFFFF));
    e.replace(72, 4, le32(right));
    e.replace(76, 4, le32(child));
    e.replace(116, 4, le32(start));
    e.replace(120, 4, le32(size));
    return e;
  };
  std::string big_body;
  std::vector<std::uint32_t> big_starts(streams.size(), kEnd);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const auto& data = streams[i].second;
    if (data.size() < 4096) continue;
    big_starts[i] = chain(sectors_for(data.size(), kSector));
    std::string padded = data;
    padded.resize(sectors_for(data.size(), kSector) * kSector, '\0');
    big_body += padded;
  }
  // The root's start and size describe the mini stream, not data of its own. Its child is entry 1,
  // the first stream, as stream i sits at directory index i + 1.
  dir += entry("Root Entry", 5, streams.empty() ? 0xFFFFFFFF : 1, 0xFFFFFFFF, mini_start, static_cast<std::uint32_t>(mini.size()));
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const auto& [name, data] = streams[i];
    const std::uint32_t start = data.size() >= 4096 ? big_starts[i] : starts[i];
    // The streams hang together as one chain of right siblings: stream 0 points to entry 2, and
    // the last one points to none.
    const std::uint32_t right = i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : 0xFFFFFFFF;
    dir += entry(name, 2, 0xFFFFFFFF, right, start, static_cast<std::uint32_t>(data.size()));
  }
  while (dir.size() < dir_sectors * kSector) dir += entry("", 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0);
  std::string mini_fat_bytes;
  for (auto v : mini_fat) mini_fat_bytes += le32(v);
  // Filling with 0xFF bytes makes each unused slot read as kFree.
  mini_fat_bytes.resize(mini_fat_sectors * kSector, '\xFF');
  std::string mini_bytes = mini;
  mini_bytes.resize(mini_sectors * kSector, '\0');
  body = dir + mini_fat_bytes + mini_bytes + big_body;

  std::string header(512, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  header.replace(24, 2, le16(0x003E));
  header.replace(26, 2, le16(3));
  header.replace(28, 2, le16(0xFFFE));
  // The sector sizes are given as powers of two: 9 for 512 bytes and, next, 6 for the 64-byte mini
  // sectors. They and the 4096 cutoff below must agree with the constants used in the layout
  // above.
  header.replace(30, 2, le16(9));
  header.replace(32, 2, le16(6));
  header.replace(44, 4, le32(static_cast<std::uint32_t>(fat_sectors)));
  header.replace(48, 4, le32(dir_start));
  header.replace(56, 4, le32(4096));
  header.replace(60, 4, le32(mini_fat_start));
  header.replace(64, 4, le32(static_cast<std::uint32_t>(mini_fat_sectors)));
  header.replace(68, 4, le32(kEnd));
  header.replace(72, 4, le32(0));
  // The FAT starts at sector 0, so slot k simply holds k. The header has room for 109 FAT sectors
  // and no further list is written, which limits the file to 13952 sectors.
  for (std::size_t k = 0; k < 109; ++k) header.replace(76 + 4 * k, 4, le32(k < fat_sectors ? static_cast<std::uint32_t>(k) : kFree));
  std::string fat_bytes;
  for (auto v : fat) fat_bytes += le32(v);
  // The header is not counted as a sector: sector 0 starts at byte 512, which is why the FAT
  // follows directly.
  return header + fat_bytes + body;
}

// The stream must be called Workbook for readers to find it. A small book ends up in the mini
// stream and one of 4096 bytes or more in its own sectors, so the size of a fixture decides which
// path a reader takes.
void write_xls(const std::filesystem::path& path, const XlsBook& book) {
  write_bytes(path, compound_file({{"Workbook", xls_workbook_stream(book)}}));
}

}  // namespace tw::spreadsheet::fixtures
