#include "ruvo_review/row_merge.h"

#include <algorithm>
#include <cctype>
#include <future>
#include <ostream>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "beside.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/text_encoding.h"
#include "ruvo_memory/huge_pages.h"
#include "ruvo_review/merge.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {

namespace {

using ruvo_lists::DataError;
using ruvo_lists::ListRows;
constexpr std::size_t kNone = ListRows::kNoColumn;

std::string lowered(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// How a column is named in messages and conflict lines: its header cell
// as it is written (trimmed), or its number.
std::string columnName(const ListRows& list, std::size_t column) {
  if (list.headerRow()) {
    std::string scratch;
    const std::string_view cell = list.text(*list.headerRow(), column, scratch);
    const std::size_t first = cell.find_first_not_of(" \t");
    if (first != std::string_view::npos)
      return std::string(
          cell.substr(first, cell.find_last_not_of(" \t") - first + 1));
  }
  return "column " + std::to_string(column + 1);
}

// The refusal of a merge that would drop column `column` of `list`, one
// that OURS has not.
DataError droppedColumn(const ListRows& list, std::size_t column,
                        const ListRows& ours) {
  return DataError(list.name(),
                   "has a column " + quoted(columnName(list, column)) +
                       " that OURS (" + ours.name() +
                       ") has not: the merge would drop it; give OURS the "
                       "column, or merge lists of the same columns");
}

// For each column of `list`, the column of OURS it is: the one of the same
// header name (any case; the k-th of a name for the k-th), or by position
// where either has no header. Throws DataError for a column OURS lacks
// that holds a text: the merge would drop it.
std::vector<std::size_t> columnsInOurs(const ListRows& list,
                                       const ListRows& ours) {
  const std::vector<bool>& holds = list.columnsHoldingText();
  std::vector<std::size_t> to(list.columnCount(), kNone);
  const bool byName = list.headerRow() && ours.headerRow();
  std::unordered_map<std::string, std::vector<std::size_t>> named;
  if (byName)
    for (std::size_t c = 0; c < ours.columnCount(); ++c)
      named[lowered(ours.columnNames()[c])].push_back(c);
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t c = 0; c < to.size(); ++c) {
    if (!byName) {
      if (c < ours.columnCount()) to[c] = c;
    } else {
      const std::string name = lowered(list.columnNames()[c]);
      const std::size_t k = seen[name]++;
      const auto found = named.find(name);
      if (found != named.end() && k < found->second.size())
        to[c] = found->second[k];
    }
    if (to[c] == kNone && c < holds.size() && holds[c])
      throw droppedColumn(list, c, ours);
  }
  return to;
}

// Throws DataError for a column that THEIRS added (by its header, one
// that neither OURS nor BASE has) and that `to` finds no column of OURS
// for, though it holds no text: the merge would drop THEIRS' new column.
// A column without a name (a header's trailing separator) holds nothing.
void refuseColumnsAdded(const ListRows& theirs,
                        const std::vector<std::size_t>& to,
                        const MergeInput& base, const ListRows& ours) {
  if (!theirs.headerRow() || !ours.headerRow()) return;
  for (std::size_t c = 0; c < to.size(); ++c) {
    const std::string& name = theirs.columnNames()[c];
    if (to[c] != kNone || name.empty()) continue;
    if (base.rows && base.rows->headerRow() && base.rows->columnNamed(name))
      continue;  // BASE had it, and OURS took it out
    throw droppedColumn(theirs, c, ours);
  }
}

// The records of `list`: its rows `rows` (those that hold a tag), each
// cell in the field that `to` gives for its column (none: left out),
// viewed where it stands. A row whose quotes are not plain is read now,
// its texts kept in `owned` where unquoting changed them.
void recordsOf(const ListRows& list, const std::vector<std::size_t>& rows,
               const std::vector<std::size_t>& to, std::size_t width,
               RecordTable& table, std::deque<std::string>& owned) {
  if (list.rowCount() >= RecordTable::kAside)
    throw std::length_error("too many rows to merge");
  table = RecordTable();
  table.list = &list;
  table.fields = width;
  // The column of each field (none: an empty cell).
  table.columns.assign(width, kNone);
  for (std::size_t c = 0; c < to.size(); ++c)
    if (to[c] != kNone) table.columns[to[c]] = c;
  ruvo_memory::reserveOnHugePages(table.rows, rows.size());
  std::string scratch;
  for (std::size_t row : rows) {
    if (list.rows()[row].plainQuotes) {
      table.rows.push_back(static_cast<std::uint32_t>(row));
      continue;
    }
    table.rows.push_back(RecordTable::kAside + static_cast<std::uint32_t>(
                                                   table.aside.size() / width));
    for (std::size_t column : table.columns) {
      std::string_view text;
      if (column != kNone) text = list.text(row, column, scratch);
      if (text.data() == scratch.data()) text = owned.emplace_back(text);
      table.aside.push_back(text);
    }
  }
}

// An archive's tags as records: each text in the field of OURS' column of
// its kind (none where --columns gives "-").
void recordsOfTags(const RecordTable& tags, const ListRows& ours,
                   const std::vector<std::size_t>& fieldOf,
                   RecordTable& table) {
  const std::size_t width = table.fields;
  table.cells.assign(tags.size() * width, std::string_view());
  for (std::size_t i = 0; i < tags.size(); ++i)
    for (std::size_t f = 0; f < 3; ++f) {
      const std::size_t column = ours.tagColumns()[f];
      if (column != kNone)
        table.cells[i * width + fieldOf[column]] = tags.cell(i, f);
    }
}

}  // namespace

RowMerge mergeRows(const MergeInput& base, const MergeInput& ours,
                   const MergeInput& theirs, Key key, Favor favor) {
  if (!ours.rows) throw std::logic_error("mergeRows: OURS read without rows");
  const ListRows& list = *ours.rows;
  const auto keyIndex = static_cast<std::size_t>(keyField(key));
  const std::size_t keyColumn = list.tagColumns()[keyIndex];
  if (keyColumn == kNone)
    throw DataError(ours.name, std::string("has no column for the key, the ") +
                                   fieldName(keyField(key)) +
                                   " (--columns gives \"-\")");
  const std::size_t width = list.columnCount();

  // Each side's columns as OURS' (an archive's: OURS' tag columns), and
  // whether it holds a text in them.
  struct Side {
    const MergeInput* input;
    std::vector<std::size_t> to;       // a list's column's in OURS
    std::vector<bool> has, holds;      // by OURS' column
    std::vector<std::size_t> tagRows;  // a list's rows that hold a tag
  } sides[2] = {{&base, {}, {}, {}, {}}, {&theirs, {}, {}, {}, {}}};
  for (std::size_t k = 0; k < 2; ++k) {
    Side& side = sides[k];
    side.has.assign(width, false);
    side.holds.assign(width, false);
    if (!side.input->rows) {
      for (std::size_t column : list.tagColumns())
        if (column != kNone) side.has[column] = side.holds[column] = true;
      continue;
    }
    const ListRows& rows = *side.input->rows;
    side.tagRows = rows.tagRows();
    const std::vector<bool>& holds = rows.columnsHoldingText();
    side.to = columnsInOurs(rows, list);
    if (k == 1) refuseColumnsAdded(rows, side.to, base, list);
    const std::size_t theirKey = rows.tagColumns()[keyIndex];
    if (theirKey == kNone || side.to[theirKey] != keyColumn)
      throw DataError(side.input->name,
                      std::string("keeps the ") + fieldName(keyField(key)) +
                          " in another column than OURS (" + ours.name +
                          ") does: the rows cannot be matched");
    for (std::size_t c = 0; c < side.to.size(); ++c)
      if (side.to[c] != kNone) {
        side.has[side.to[c]] = true;
        if (holds[c]) side.holds[side.to[c]] = true;
      }
  }
  // The merge's fields: OURS' columns that BASE or THEIRS has too; the
  // others are OURS' own, left as they are. A column that BASE fills and
  // THEIRS has not would be emptied: refused.
  RowMerge rows;
  rows.oursRows = list.tagRows();
  const std::vector<std::size_t>& oursRows = rows.oursRows;
  const std::vector<bool>& oursHolds = list.columnsHoldingText();
  std::vector<std::size_t> merged, filled;
  for (std::size_t c = 0; c < width; ++c) {
    if (sides[0].holds[c] && !sides[1].has[c])
      throw DataError(theirs.name,
                      "has no column " + quoted(columnName(list, c)) +
                          ", which BASE and OURS have: the merge would empty "
                          "it; give THEIRS the column, or merge lists of the "
                          "same columns");
    if (!sides[0].has[c] && !sides[1].has[c]) continue;
    merged.push_back(c);
    // A column empty in every row of all three merges to empty, changes
    // nothing and clashes nowhere: it is left out of the records, but for
    // what an add is said to hold in a conflict (below).
    const bool tagColumn =
        std::find(list.tagColumns().begin(), list.tagColumns().end(), c) !=
        list.tagColumns().end();
    if (tagColumn || oursHolds[c] || sides[0].holds[c] || sides[1].holds[c])
      filled.push_back(c);
  }
  const std::size_t other =
      list.tagColumns()[static_cast<std::size_t>(otherNameField(key))];
  auto mergeOf = [&](const std::vector<std::size_t>& columns) {
    rows.columns = columns;
    std::vector<std::size_t> fieldOf(width, kNone);
    for (std::size_t f = 0; f < columns.size(); ++f) fieldOf[columns[f]] = f;
    const std::size_t fields = columns.size();
    for (std::deque<std::string>& texts : rows.owned) texts.clear();
    // The three tables share nothing but what they view: each is made on a
    // thread of its own, where one starts.
    auto tableOf = [&](std::size_t k) {
      if (k == 1) {
        recordsOf(list, oursRows, fieldOf, fields, rows.ours, rows.owned[1]);
        return;
      }
      const Side& side = sides[k / 2];
      RecordTable& table = k == 0 ? rows.base : rows.theirs;
      table.fields = fields;
      if (!side.input->rows) {
        recordsOfTags(side.input->records, list, fieldOf, table);
        return;
      }
      std::vector<std::size_t> to = side.to;
      for (std::size_t& column : to)
        if (column != kNone) column = fieldOf[column];
      recordsOf(*side.input->rows, side.tagRows, to, fields, table,
                rows.owned[k]);
    };
    {
      std::future<void> made[2] = {beside([&] { tableOf(0); }),
                                   beside([&] { tableOf(2); })};
      tableOf(1);
      for (std::future<void>& done : made) done.get();
    }
    RecordRules rules;
    rules.key = fieldOf[keyColumn];
    rules.identity =
        other == kNone || other == keyColumn ? kNoField : fieldOf[other];
    // A tag's texts are named as in every merge of tags; other columns by
    // their headers.
    for (std::size_t c : columns) {
      std::string name = columnName(list, c);
      for (std::size_t f = 0; f < 3; ++f)
        if (list.tagColumns()[f] == c)
          name = fieldName(static_cast<TagField>(f));
      rules.names.push_back(name);
    }
    rules.noun = "rows";
    rows.merge = mergeRecords(rows.base, rows.ours, rows.theirs, rules, favor);
  };
  mergeOf(filled);
  // A conflict of adds says every text the adds hold, the empty columns'
  // too: such a merge is done again with them.
  if (filled.size() != merged.size() &&
      std::any_of(rows.merge.conflicts.begin(), rows.merge.conflicts.end(),
                  [](const MergeConflict& c) {
                    return c.kind == ConflictKind::kAdded ||
                           c.kind == ConflictKind::kOneKey;
                  }))
    mergeOf(merged);
  // A record whose row THEIRS has byte for byte as BASE has it, read
  // alike (one separator, quoting, columns), is ours' as it stands.
  if (base.rows && theirs.rows && sides[0].to == sides[1].to) {
    const ListRows& was = *base.rows;
    const ListRows& now = *theirs.rows;
    const ListRows::Form &a = was.form(), &b = now.form();
    if (a.workbook == b.workbook && a.quoting == b.quoting &&
        a.separator == b.separator) {
      auto bytesOf = [](const ListRows& list, std::size_t row) {
        const ListRows::Row& r = list.rows()[row];
        return std::string_view(list.text()).substr(r.begin, r.end - r.begin);
      };
      const std::vector<MergedRecord>& records = rows.merge.records;
      rows.theirsAsBase.assign(records.size(), 0);
      inRanges(records.size(), 1 << 16,
               [&](std::size_t begin, std::size_t end) {
                 for (std::size_t i = begin; i < end; ++i) {
                   const MergedRecord& r = records[i];
                   rows.theirsAsBase[i] =
                       r.base != kAbsent && r.theirs != kAbsent &&
                       bytesOf(was, sides[0].tagRows[r.base]) ==
                           bytesOf(now, sides[1].tagRows[r.theirs]);
                 }
               });
    }
  }
  return rows;
}

void writeMergedRows(std::ostream& out, const RowMerge& rows,
                     const MergeInput& ours) {
  const ListRows& list = *ours.rows;
  const std::vector<ListRows::Row>& all = list.rows();
  const std::vector<std::size_t>& tagRows = rows.oursRows;
  const RecordMerge& merge = rows.merge;
  ruvo_lists::ListRowsWriter::Edits edits;
  auto editOf = [&](std::size_t column, std::string_view text) {
    if (ruvo_lists::firstNonUtf8(text.data(), text.size()) != text.size())
      throw DataError(ours.name,
                      "the merge gives column " +
                          quoted(columnName(list, column)) + " the text " +
                          quoted(text) +
                          ", which is not UTF-8, as a list's texts are");
    edits.emplace_back(column, std::string(text));
  };
  // The cells record `at` writes anew, in `edits`.
  auto editsOf = [&](std::uint32_t at) {
    const MergedRecord& r = merge.records[at];
    edits.clear();
    const bool asOurs = r.ours != kAbsent &&
                        (r.take == MergedRecord::kOurs ||
                         (r.take == MergedRecord::kMerge &&
                          !rows.theirsAsBase.empty() && rows.theirsAsBase[at]));
    for (std::size_t f = 0; f < rows.ours.fields && !asOurs; ++f) {
      const std::string_view cell =
          mergedCell(merge, r, rows.base, rows.ours, rows.theirs, f);
      if (r.ours == kAbsent ? !cell.empty() : cell != rows.ours.cell(r.ours, f))
        editOf(rows.columns[f], cell);
    }
  };
  // Every text written anew is checked first, so that the list is written
  // as it goes, a MiB at a time, rather than held whole.
  for (std::uint32_t at : merge.order) editsOf(at);
  ruvo_lists::ListRowsWriter writer(list, &out);
  // OURS' rows up to `upTo` that hold no tag, where they stood.
  std::size_t next = 0;
  auto passTo = [&](std::size_t upTo) {
    for (; next < upTo; ++next)
      if (all[next].kind != ListRows::RowKind::kTag) writer.keep(next);
  };
  for (std::uint32_t at : merge.order) {
    const MergedRecord& r = merge.records[at];
    editsOf(at);
    if (r.ours == kAbsent) {
      // A row added before every row of OURS still comes after the rows
      // above OURS' first tag (the header, a sep= line, remarks).
      passTo(tagRows.empty() ? all.size() : tagRows.front());
      writer.add(edits);
      continue;
    }
    const std::size_t row = tagRows[r.ours];
    if (row >= next) {
      passTo(row);
      next = row + 1;
    }
    if (edits.empty())
      writer.keep(row);
    else
      writer.change(row, edits);
  }
  passTo(all.size());
  writer.finish(out);
}

}  // namespace ruvo_review
