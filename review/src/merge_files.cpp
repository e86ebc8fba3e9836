#include "ruvo_review/merge_files.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "OvRTArchive.h"
#include "beside.h"
#include "ruvo_fileio/path.h"
#include "ruvo_lists/delimited_text.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/files.h"
#include "ruvo_lists/tag_archive.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {

namespace {

constexpr char kStart[] = "<StartTagArray>";
constexpr char kEnd[] = "<EndTagArray>";

// The tag texts of an archive laid out as a sound one is (docs/archive-
// format.md; the items of a tag array), as views into `bytes`; false for
// anything else, which the archive's own loader then reads or refuses, so
// that what is accepted here is exactly what it would load: each text
// within the loader's buffer (1023 bytes, 19 for a marker) and free of
// NUL, the markers exact, the version 1 or less, the count not negative.
bool viewArchive(const std::string& bytes, RecordTable& table) {
  const std::size_t size = bytes.size();
  auto u32 = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(
                               bytes[at + static_cast<std::size_t>(i)]);
    return value;
  };
  std::size_t at = 0;
  if (size >= 13 && bytes.compare(0, 9, "\x89RVTA\r\n\x1A\n") == 0 &&
      u32(9) == 1)
    at = 13;
  else if (size >= 8 && bytes.compare(0, 4, "RVTA") == 0 && u32(4) == 1)
    at = 8;
  else
    return false;
  auto text = [&](std::string_view& out, std::size_t buffer) {
    if (size - at < 5 || bytes[at] != 'S') return false;
    const std::uint32_t length = u32(at + 1);
    if (length >= buffer || size - at - 5 < length) return false;
    out = std::string_view(bytes.data() + at + 5, length);
    if (std::memchr(out.data(), '\0', out.size())) return false;
    at += 5 + length;
    return true;
  };
  auto integer = [&](std::int32_t& out) {
    if (size - at < 5 || bytes[at] != 'I') return false;
    out = static_cast<std::int32_t>(u32(at + 1));
    at += 5;
    return true;
  };
  std::string_view marker;
  std::int32_t version = 0, count = 0;
  if (!text(marker, 20) || marker != kStart || !integer(version) ||
      version > 1 || !integer(count) || count < 0)
    return false;
  // A tag takes 15 bytes at least: a count beyond the bytes is damage.
  if (static_cast<std::size_t>(count) > (size - at) / 15) return false;
  table.fields = 3;
  table.cells.resize(static_cast<std::size_t>(count) * 3);
  for (std::string_view& cell : table.cells)
    if (!text(cell, 1024)) return false;
  return text(marker, 20) && marker == kEnd;
}

// Whether the file at `path` is an archive by its name or first bytes;
// empty when that cannot be told without reading it (standard input, a
// pipe: what is read of them is gone).
std::optional<bool> startsAsArchive(const std::string& path) {
  if (ruvo_lists::hasSuffix(path, ".tags")) return true;
  std::error_code ec;
  if (path == "-" ||
      !std::filesystem::is_regular_file(ruvo_fileio::pathOf(path), ec))
    return std::nullopt;
  std::ifstream in;
  try {
    ruvo_lists::openInput(path, in);
  } catch (const ruvo_lists::DataError&) {
    return false;  // reading it says why
  }
  char head[64];
  in.read(head, sizeof head);
  return ruvo_lists::looksLikeTagArchive(
      std::string(head, static_cast<std::size_t>(in.gcount())));
}

std::size_t checkedCount(const RecordMerge& merge, const std::string& name) {
  if (merge.order.size() > static_cast<std::size_t>(INT_MAX))
    throw ruvo_lists::DataError(name, "the merge holds " +
                                          std::to_string(merge.order.size()) +
                                          " tags, more than a tag array holds");
  return merge.order.size();
}

std::string jsonString(std::string_view text) {
  return jsonQuoted(text, false);
}

// The first sheet of the .xlsx workbook `bytes` but the one `options`
// reads that holds a text; empty when there is none.
std::string otherSheetWithText(const std::string& name,
                               const std::string& bytes,
                               const ruvo_lists::ListOptions& options) {
  struct HoldsText {};
  const std::vector<std::string> sheets =
      ruvo_lists::xlsxSheetNames(name, bytes);
  const std::string& read =
      options.sheet.empty() ? sheets.front() : options.sheet;
  for (const std::string& sheet : sheets) {
    if (sheet == read) continue;
    try {
      ruvo_lists::readWorkbook(
          name, bytes, ruvo_lists::WorkbookKind::kXlsx, sheet,
          [](ruvo_lists::SheetRow&) { throw HoldsText{}; });
    } catch (const HoldsText&) {
      return sheet;
    }
  }
  return {};
}

}  // namespace

void readMergeInput(const std::string& path,
                    const ruvo_lists::ListReading& reading, MergeInput& input,
                    bool withRows) {
  using namespace ruvo_lists;
  input.name = inputName(path);
  input.bytes = readInput(path);
  if (hasSuffix(path, ".tags") || looksLikeTagArchive(input.bytes)) {
    if (viewArchive(input.bytes, input.records)) return;
    input.records = {};
    input.tags = loadTagArchive(input.name, input.bytes).tags;
    std::string().swap(input.bytes);
    input.records = tagRecords(input.tags);
    return;
  }
  WorkbookKind kind = workbookKindOf(input.bytes);
  if (kind == WorkbookKind::kNone) {
    if (hasSuffix(path, ".xlsx")) kind = WorkbookKind::kXlsx;
    if (hasSuffix(path, ".ods")) kind = WorkbookKind::kOds;
    if (hasSuffix(path, ".xls")) kind = WorkbookKind::kXls;
  }
  input.workbook = kind;
  ListOptions options = reading;
  if (!options.format) options.format = listFormatFor(path);
  input.list = true;
  if (withRows) {
    if (kind == WorkbookKind::kXlsx)
      input.otherSheet = otherSheetWithText(input.name, input.bytes, options);
    input.rows = std::make_shared<const ListRows>(
        ListRows::read(input.name, std::move(input.bytes), options));
    std::string().swap(input.bytes);
    return;
  }
  TagList list =
      readTagList(input.name, std::move(input.bytes), options, false);
  std::string().swap(input.bytes);
  input.list = true;
  input.tags = list.tags;
  input.records = tagRecords(input.tags);
}

void readMergeInputs(const std::string& base, const std::string& ours,
                     const std::string& theirs,
                     const ruvo_lists::ListReading& reading,
                     MergeInput (&inputs)[3]) {
  const std::string* paths[3] = {&base, &ours, &theirs};
  std::exception_ptr failures[3];
  // Lists are read as their rows unless OURS is an archive (by its name or
  // first bytes; standard input is read first to tell).
  bool withRows = true;
  auto read = [&](std::size_t k) {
    try {
      readMergeInput(*paths[k], reading, inputs[k], withRows);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  const std::optional<bool> archive = startsAsArchive(ours);
  if (!archive) {
    read(1);
    withRows = inputs[1].list;
  } else {
    withRows = !*archive;
  }
  // Reading (and parsing) the files is much of a merge's time, and they
  // share nothing: each is read on a thread of its own, where one starts.
  {
    std::vector<std::future<void>> reads;
    for (std::size_t k = 0; k < 3; ++k)
      if (k != 1 || archive) reads.push_back(beside([&read, k] { read(k); }));
    for (std::future<void>& done : reads) done.get();
  }
  // OURS changed between its first bytes and its reading: the others are
  // read again as what it turned out to be.
  if (!failures[1] && inputs[1].list != withRows) {
    withRows = inputs[1].list;
    for (std::size_t k : {0, 2}) {
      failures[k] = nullptr;
      inputs[k] = MergeInput();
      read(k);
    }
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

OvTagArray mergedTags(const RecordMerge& merge, const MergeInput& base,
                      const MergeInput& ours, const MergeInput& theirs) {
  OvTagArray tags;
  const std::size_t count = checkedCount(merge, ours.name);
  tags.SetTagCount(static_cast<int>(count));
  std::string text;
  auto set = [&text](std::string_view cell) {
    text.assign(cell.data(), cell.size());
    return text.c_str();
  };
  for (std::size_t i = 0; i < count; ++i) {
    const MergedRecord& r = merge.records[merge.order[i]];
    OvTag& tag = tags[static_cast<int>(i)];
    auto cell = [&](std::size_t field) {
      return mergedCell(merge, r, base.records, ours.records, theirs.records,
                        field);
    };
    tag.SetModelName(set(cell(0)));
    tag.SetDCSName(set(cell(1)));
    tag.SetUnits(set(cell(2)));
  }
  return tags;
}

void storeMergedArchive(const std::string& path, const RecordMerge& merge,
                        const MergeInput& base, const MergeInput& ours,
                        const MergeInput& theirs) {
  const std::size_t count = checkedCount(merge, ruvo_lists::outputName(path));
  ruvo_lists::writeOutput(path, [&](std::ostream& out) {
    // The items OvTagArray::Serialize stores, from the views.
    OvRTArchive archive(out);
    archive.WriteString(kStart);
    archive << 1 << static_cast<int>(count);
    std::string text;
    for (std::uint32_t at : merge.order) {
      const MergedRecord& r = merge.records[at];
      for (std::size_t field = 0; field < 3; ++field) {
        const std::string_view cell = mergedCell(
            merge, r, base.records, ours.records, theirs.records, field);
        text.assign(cell.data(), cell.size());
        archive.WriteString(text.c_str());
      }
    }
    archive.WriteString(kEnd);
    archive.Flush();
  });
}

void writeConflictsCsv(std::ostream& out, const RecordMerge& merge) {
  std::string row = "kind,key,ours,theirs\n";
  for (const MergeConflict& c : merge.conflicts) {
    ruvo_lists::appendField(row, conflictKindName(c.kind), ',');
    row += ',';
    ruvo_lists::appendField(row, c.key, ',');
    row += ',';
    ruvo_lists::appendField(row, c.ours, ',');
    row += ',';
    ruvo_lists::appendField(row, c.theirs, ',');
    row += '\n';
    out << row;
    row.clear();
  }
  out << row;
}

void writeConflictsJson(std::ostream& out, const RecordMerge& merge) {
  out << "{\n  \"version\": 1,\n  \"conflicts\": [";
  const char* between = "\n";
  for (const MergeConflict& c : merge.conflicts) {
    out << between << "    {\"kind\": " << jsonString(conflictKindName(c.kind))
        << ", \"key\": " << jsonString(c.key)
        << ", \"ours\": " << jsonString(c.ours)
        << ", \"theirs\": " << jsonString(c.theirs)
        << ", \"line\": " << jsonString(c.line) << "}";
    between = ",\n";
  }
  out << (merge.conflicts.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace ruvo_review
