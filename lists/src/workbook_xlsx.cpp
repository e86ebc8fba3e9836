// Reading the first (or a named) sheet of an Office Open XML workbook.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "workbook/cell_text.h"
#include "workbook/limits.h"
#include "workbook/readers.h"
#include "workbook/row_assembler.h"
#include "workbook/xml_stream.h"
#include "workbook/zip_entries.h"

namespace ruvo_lists {
namespace workbook {

namespace {

// Reads one sheet of a workbook by following the links between its parts: the package's
// relationships name the workbook part, whose sheet list and own relationships name the sheet and
// the shared strings. Each part is parsed by its own handler. readXlsx keeps a fixed order: shared
// strings come before the cells that name them by index, and merged ranges before the cells too,
// although the sheet stores them after. MergeList and SheetCells feed the same RowAssembler, which
// is finished once the cells are done.
bool endsWith(const char* text, const char* tail) {
  const std::size_t size = std::strlen(text), tailSize = std::strlen(tail);
  return size >= tailSize && std::strcmp(text + size - tailSize, tail) == 0;
}

// The folder part of an entry name, with its slash: "xl/" of
// "xl/workbook.xml".
std::string folderOf(const std::string& entry) {
  // An entry without a slash lies at the package's root and has the folder "".
  const std::size_t slash = entry.rfind('/');
  return slash == std::string::npos ? "" : entry.substr(0, slash + 1);
}

// The entry a relationship's target names, seen from `folder`: "/x" is from
// the package's root. Throws Fault for a target outside the package.
std::string resolve(const std::string& folder, const std::string& target) {
  // From the folder "xl/", the target "../docs/a.xml" makes "xl/../docs/a.xml" and resolves to
  // "docs/a.xml", while "/xl/./a.xml" resolves to "xl/a.xml".
  std::string path =
      !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
  std::vector<std::string> parts;
  std::size_t begin = 0;
  // The bound is inclusive so that a path ending in a slash gets a last, empty part, which is
  // skipped; begin then moves past the end and the loop stops.
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(begin, end - begin);
    if (part == "..") {
      // A ".." with no folder left to drop would climb out of the package: "../../x" seen from
      // "xl/" fails at its second "..".
      if (parts.empty())
        throw Fault("names the entry \"" + target +
                    "\", outside the workbook; refused");
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    begin = end + 1;
  }
  std::string resolved;
  for (const std::string& part : parts)
    resolved += (resolved.empty() ? "" : "/") + part;
  return resolved;
}

// A relationships part: the targets of its relationships by id, and of the
// first of a type.
class Relationships : public XmlHandler {
 public:
  explicit Relationships(std::string folder) : m_folder(std::move(folder)) {}
  void start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "Relationship") != 0) return;
    const char* id = attribute(attributes, "Id");
    const char* target = attribute(attributes, "Target");
    const char* type = attribute(attributes, "Type");
    const char* mode = attribute(attributes, "TargetMode");
    // An external target is an address outside the archive, not an entry, and must not be resolved
    // as one. A missing mode means internal.
    if (!target || (mode && std::strcmp(mode, "External") == 0)) return;
    if (m_links.size() >= kMaxSheets * 4)
      throw Fault("has too many relationships; refused");
    m_links.push_back({id ? id : "", type ? type : "", target});
  }
  void end(const char*) override {}
  void text(const char*, std::size_t) override {}

  // The entry of the relationship `id`, or "" when there is none.
  std::string byId(const std::string& id) const {
    // The first link with this id wins if several share it.
    for (const Link& link : m_links)
      if (link.id == id) return resolve(m_folder, link.target);
    return "";
  }
  std::string byType(const char* tail) const {
    // Types are matched by their tail because the strict and the transitional form of the format
    // use different addresses before the same last word.
    for (const Link& link : m_links)
      if (endsWith(link.type.c_str(), tail))
        return resolve(m_folder, link.target);
    return "";
  }

 private:
  struct Link {
    std::string id, type, target;
  };
  std::string m_folder;
  std::vector<Link> m_links;
};

// The relationships of `entry`, from "<folder>_rels/<name>.rels".
Relationships relationshipsOf(const ZipEntries& zip, const std::string& entry) {
  const std::string folder = folderOf(entry);
  Relationships links(folder);
  // For "xl/workbook.xml" this gives "xl/_rels/workbook.xml.rels"; for the empty entry, which
  // stands for the package itself, "_rels/.rels".
  const std::string rels =
      folder + "_rels/" + entry.substr(folder.size()) + ".rels";
  // A part without relationships is no fault: the lookups then return "" and the caller decides.
  if (zip.has(rels)) parseEntry(zip, rels, links);
  return links;
}

// The workbook part's sheets, by name and relationship id, in order.
class SheetList : public XmlHandler {
 public:
  void start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "sheet") != 0) return;
    const char* sheet = attribute(attributes, "name");
    // The file writes this attribute with a prefix, usually r:id, which the handler gets without
    // it; the sheet's other number, sheetId, is a different name.
    const char* id = attribute(attributes, "id");
    if (!sheet || !id) return;
    if (names.size() >= kMaxSheets)
      throw Fault("has more than " + std::to_string(kMaxSheets) +
                  " sheets; refused");
    // Both lists grow together, so one index serves for a sheet's name and its id.
    names.push_back(sheet);
    ids.push_back(id);
  }
  void end(const char* name) override {
    // Ends the parse at the close of the list, as the rest of the part is not needed.
    if (std::strcmp(name, "sheets") == 0) m_done = true;
  }
  void text(const char*, std::size_t) override {}
  bool done() const override { return m_done; }

  std::vector<std::string> names, ids;

 private:
  bool m_done = false;
};

// Appends character data to `text`, within the bound of a cell's text.
void append(std::string& text, const char* data, std::size_t size) {
  if (text.size() + size > kMaxCellBytes)
    throw Fault("has a text of more than 1 MiB in one cell; refused");
  text.append(data, size);
}

// The shared strings, held in one buffer: a rich text's runs (<r><t>) join
// as one text; phonetic guides (<rPh>) are not part of it.
class SharedStrings : public XmlHandler {
 public:
  // Room taken at once, from the sizes the part claims, so that the buffers
  // never grow by copying (pages reserved and never written cost nothing).
  explicit SharedStrings(std::uint64_t partSize) {
    m_bytes.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(partSize, kMaxSharedStringBytes)));
  }

  void start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "sst") == 0) {
      // The claimed count just sizes the reservation, cut to the limit; the strings really read
      // are counted as each one ends.
      const std::uint64_t count = countAttribute(
          attribute(attributes, "uniqueCount"), 0, "shared string count");
      m_ends.reserve(static_cast<std::size_t>(
          std::min<std::uint64_t>(count, kMaxSharedStrings)));
    } else if (std::strcmp(name, "si") == 0) {
      m_in = true;
      // The string being read begins where the buffer ends now. Its text is appended from here and
      // is decoded in place at its end.
      m_begin = m_bytes.size();
    } else if (std::strcmp(name, "rPh") == 0) {
      ++m_phonetic;
    } else if (std::strcmp(name, "t") == 0 && m_in && m_phonetic == 0) {
      m_text = true;
    }
  }
  void end(const char* name) override {
    if (std::strcmp(name, "t") == 0) {
      m_text = false;
    } else if (std::strcmp(name, "rPh") == 0) {
      --m_phonetic;
    } else if (std::strcmp(name, "si") == 0 && m_in) {
      m_in = false;
      if (m_ends.size() >= kMaxSharedStrings)
        throw Fault("has more than " + std::to_string(kMaxSharedStrings) +
                    " shared strings; refused");
      // Decoding waits for the whole string, since the parser may split text between calls and an
      // escape such as _x000D_ could arrive in two pieces. The end is recorded after decoding, so
      // that it matches the bytes kept.
      std::string text = m_bytes.substr(m_begin);
      decodeEscapes(text);
      m_bytes.replace(m_begin, std::string::npos, text);
      m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    }
  }
  void text(const char* data, std::size_t size) override {
    if (!m_text) return;
    // Two bounds apply: one for the strings together and one for the part of the buffer that
    // belongs to the current string.
    if (m_bytes.size() + size > kMaxSharedStringBytes)
      throw Fault("has shared strings of more than " +
                  std::to_string(kMaxSharedStringBytes >> 20) +
                  " MiB together; refused");
    if (m_bytes.size() - m_begin + size > kMaxCellBytes)
      throw Fault("has a shared string of more than 1 MiB; refused");
    m_bytes.append(data, size);
  }

  std::size_t size() const { return m_ends.size(); }
  // Each string begins where the one before it ends. With the ends 3, 3 and 8, string 1 is empty
  // and string 2 has 8 - 3 = 5 bytes. The index must be below size(); it is not checked here.
  std::size_t sizeAt(std::size_t index) const {
    return m_ends[index] - (index == 0 ? 0 : m_ends[index - 1]);
  }
  std::string at(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
    return m_bytes.substr(begin, m_ends[index] - begin);
  }

 private:
  std::string m_bytes;
  std::vector<std::uint32_t> m_ends;  // kMaxSharedStringBytes fits
  std::size_t m_begin = 0;
  bool m_in = false, m_text = false;
  int m_phonetic = 0;
};

// The merged ranges of a sheet; they follow its cells in the file.
class MergeList : public XmlHandler {
 public:
  // This handler does not override done(), so the parse runs through the whole sheet, passing over
  // the cells to reach the ranges behind them.
  explicit MergeList(RowAssembler& rows) : m_rows(rows) {}
  void start(const char* name, const char** attributes) override {
    if (std::strcmp(name, "mergeCell") != 0) return;
    const char* ref = attribute(attributes, "ref");
    if (!ref) return;
    CellPlace first, last;
    parseRangeRef(ref, first, last);
    m_rows.addMerge(first, last);
  }
  void end(const char*) override {}
  void text(const char*, std::size_t) override {}

 private:
  RowAssembler& m_rows;
};

// Whether the bytes of `entry` hold `needle`, without parsing them.
bool entryHolds(const ZipEntries& zip, const std::string& entry,
                const std::string& needle) {
  bool found = false;
  std::string tail;
  zip.read(entry, [&](const char* data, std::size_t size) {
    tail.append(data, size);
    found = tail.find(needle) != std::string::npos;
    // Keeps the last needle.size() - 1 bytes, 8 for "mergeCell", so that a needle split between
    // two chunks is found once the next one is appended, while the memory held stays near the size
    // of a chunk.
    tail.erase(0, tail.size() - std::min(tail.size(), needle.size() - 1));
    return !found;
  });
  return found;
}

// The cells of sheetData, row by row.
class SheetCells : public XmlHandler {
 public:
  SheetCells(const SharedStrings& strings, RowAssembler& rows)
      : m_strings(strings), m_rows(rows) {}

  void start(const char* name, const char** attributes) override {
    // Elements before sheetData, such as column widths, are passed over, and so is the start of
    // sheetData itself.
    if (!m_inData) {
      m_inData = std::strcmp(name, "sheetData") == 0;
      return;
    }
    if (std::strcmp(name, "row") == 0) {
      startRow(attribute(attributes, "r"));
    } else if (std::strcmp(name, "c") == 0) {
      // Without an open row, m_row would still name the previous row, or 0.
      if (!m_inRow)
        throw Fault(
            "has a cell outside any row of its sheet (<c> not "
            "within <row>); refused");
      startCell(attribute(attributes, "r"), attribute(attributes, "t"));
    } else if (std::strcmp(name, "v") == 0) {
      m_collect = &m_value;
    } else if (std::strcmp(name, "f") == 0) {
      // Just the presence of a formula is noted. Its text is not collected, as m_collect stays
      // null.
      m_formula = true;
    } else if (std::strcmp(name, "rPh") == 0) {
      ++m_phonetic;
    } else if (std::strcmp(name, "t") == 0 && m_inInline && m_phonetic == 0) {
      // The runs of a rich inline text are all appended to m_inline, which is emptied when the
      // next cell starts.
      m_collect = &m_inline;
    } else if (std::strcmp(name, "is") == 0) {
      m_inInline = true;
    }
  }

  void end(const char* name) override {
    if (!m_inData) return;
    if (std::strcmp(name, "v") == 0 || std::strcmp(name, "t") == 0) {
      m_collect = nullptr;
    } else if (std::strcmp(name, "rPh") == 0) {
      --m_phonetic;
    } else if (std::strcmp(name, "is") == 0) {
      m_inInline = false;
    } else if (std::strcmp(name, "c") == 0) {
      endCell();
    } else if (std::strcmp(name, "row") == 0) {
      m_inRow = false;
      // A row without texts is handed on too, with no cells. The clear() after the move matters
      // because a vector moved from has no guaranteed content.
      m_rows.row(m_row, std::move(m_cells));
      m_cells.clear();
    } else if (std::strcmp(name, "sheetData") == 0) {
      m_done = true;
    }
  }

  void text(const char* data, std::size_t size) override {
    if (m_collect) append(*m_collect, data, size);
  }
  bool done() const override { return m_done; }

 private:
  void startRow(const char* ref) {
    if (m_inRow)
      throw Fault("has a row within row " + std::to_string(m_row) +
                  " (<row> inside <row>); refused");
    // A row without a number follows the last one handed on; adding in 64 bits lets the check
    // below see a number past the limit.
    std::uint64_t number = m_rows.lastRow() + std::uint64_t{1};
    if (ref) number = countAttribute(ref, 0, "row number");
    if (number == 0 || number > kMaxRows)
      throw Fault(ref ? "has a row numbered " + std::string(ref) +
                            ", outside a sheet (rows 1 to 1048576)"
                      : "has a row after row 1048576, the sheet's last, "
                        "outside a sheet; refused");
    m_row = static_cast<std::uint32_t>(number);
    m_column = 0;
    m_inRow = true;
    m_rows.budget().startRow(number);
  }

  void startCell(const char* ref, const char* type) {
    // A cell without a reference takes the column after the previous cell's: after one in C it is
    // D. Since startRow sets m_column to 0, the first such cell of a row is A.
    if (ref) {
      m_column = parseCellRef(ref).column;
    } else if (++m_column > kMaxColumns) {
      throw Fault("has a cell after column XFD in row " +
                  std::to_string(m_row) + "; refused");
    }
    // The format's default for a cell without a type is a number.
    m_type = type ? type : "n";
    m_value.clear();
    m_inline.clear();
    m_formula = false;
    m_inInline = false;
  }

  void endCell() {
    const auto place = [this] { return placeName({m_column, m_row}); };
    std::string text;
    if (m_type == "s") {
      // A shared string cell without an index has no text and is left empty.
      if (m_value.empty()) return;
      const std::uint64_t index = countAttribute(m_value.c_str(), 0, "");
      // Indexes count from 0, so with 5 strings the last valid one is 4. This check is what lets
      // sizeAt and at go without one.
      if (index >= m_strings.size())
        throw Fault("cell " + place() + " names shared string " + m_value +
                    ", but the workbook has " +
                    std::to_string(m_strings.size()));
      const std::size_t size = m_strings.sizeAt(index);
      if (size == 0) return;
      take(size);  // before the copy: one text may fill every cell
      text = m_strings.at(index);
    } else if (m_type == "inlineStr") {
      text.swap(m_inline);
      decodeEscapes(text);
    } else if (m_type == "str" || m_type == "e" || m_type == "d") {
      text.swap(m_value);
      decodeEscapes(text);
    } else if (m_type == "b") {
      // A boolean other than "1" or "0" is kept as it was written.
      text = m_value == "1" ? "TRUE" : m_value == "0" ? "FALSE" : m_value;
    } else if (m_type == "n") {
      if (!m_value.empty()) {
        try {
          text = generalNumber(m_value);
        } catch (const Fault& fault) {
          throw Fault("cell " + place() + ": " + fault.what());
        }
      }
    } else {
      throw Fault("cell " + place() + " has the unknown type \"" + m_type +
                  "\"");
    }
    if (text.empty() && m_formula && m_value.empty() && m_type != "inlineStr")
      throw Fault("cell " + place() +
                  " holds a formula whose value was never saved (the "
                  "program that wrote the workbook does not compute "
                  "formulas); open it in a spreadsheet program and save it");
    if (text.empty()) return;
    // A shared string was charged to the budget above, before its copy was made.
    if (m_type != "s") take(text.size());
    // Fills the gap with empty cells: a first text in D makes m_cells 4 long, with three of them
    // empty.
    if (m_cells.size() < m_column) m_cells.resize(m_column);
    m_cells[m_column - 1].swap(text);
  }

  // Room for the text of the cell at m_column, of `size` bytes.
  void take(std::size_t size) {
    // Counts the cells that the resize in endCell will add, so it must run before it: for column 4
    // with 1 cell present that is 3. A column already present counts as one.
    const std::size_t cells =
        m_column > m_cells.size() ? m_column - m_cells.size() : 1;
    m_rows.budget().take(cells, size);
  }

  const SharedStrings& m_strings;
  RowAssembler& m_rows;
  std::vector<std::string> m_cells;
  std::uint32_t m_row = 0, m_column = 0;
  std::string m_type, m_value, m_inline;
  // Where text() appends: m_value, m_inline, or nowhere when null.
  std::string* m_collect = nullptr;
  bool m_inData = false, m_inRow = false, m_inInline = false;
  bool m_formula = false, m_done = false;
  int m_phonetic = 0;
};

// The workbook part: where the package's relationships say, else where
// Excel keeps it.
std::string workbookEntryOf(const ZipEntries& zip) {
  // The empty entry asks for the relationships of the package itself.
  std::string entry = relationshipsOf(zip, "").byType("/officeDocument");
  return entry.empty() ? "xl/workbook.xml" : entry;
}

}  // namespace

std::vector<std::string> xlsxSheetNames(const std::string& bytes) {
  const ZipEntries zip(bytes);
  SheetList sheets;
  // Just the workbook part is parsed, not the sheets. A workbook without sheets gives an empty
  // list here, whereas readXlsx refuses it.
  parseEntry(zip, workbookEntryOf(zip), sheets);
  return std::move(sheets.names);
}

std::string readXlsx(const std::string& bytes, const std::string& sheet,
                     const std::function<void(SheetRow&)>& onRow) {
  const ZipEntries zip(bytes);
  const std::string workbookEntry = workbookEntryOf(zip);

  SheetList sheets;
  parseEntry(zip, workbookEntry, sheets);
  if (sheets.names.empty()) throw Fault("holds no sheet");
  std::size_t chosen = 0;
  if (!sheet.empty()) {
    // Names must match exactly, and the first of several equal ones is taken.
    while (chosen < sheets.names.size() && sheets.names[chosen] != sheet)
      ++chosen;
    if (chosen == sheets.names.size()) noSuchSheet(sheet, sheets.names);
  }
  const Relationships links = relationshipsOf(zip, workbookEntry);
  const std::string sheetEntry = links.byId(sheets.ids[chosen]);
  if (sheetEntry.empty())
    throw Fault("does not say where its sheet \"" + sheets.names[chosen] +
                "\" is stored");

  const std::string stringsEntry = links.byType("/sharedStrings");
  // A workbook may have no shared strings, for instance when it holds numbers alone. The list then
  // stays empty, and a cell that names a shared string is refused in endCell.
  const bool shared = !stringsEntry.empty() && zip.has(stringsEntry);
  SharedStrings strings(shared ? zip.claimedSize(stringsEntry) : 0);
  if (shared) parseEntry(zip, stringsEntry, strings);

  RowAssembler rows(onRow, bytes.size());
  // A cheap search of the bytes spares most sheets without merges a second full parse. A chance
  // hit in some text does no harm: the parse then finds no ranges.
  if (entryHolds(zip, sheetEntry, "mergeCell")) {
    MergeList merges(rows);
    parseEntry(zip, sheetEntry, merges);
  }
  SheetCells cells(strings, rows);
  parseEntry(zip, sheetEntry, cells);
  rows.finish();
  return sheets.names[chosen];
}

}  // namespace workbook
}  // namespace ruvo_lists
