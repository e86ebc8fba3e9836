#include "ruvo_review/row_merge.h"

#include <cctype>
#include <ostream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/text_encoding.h"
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

// How a column is named in messages and conflict lines.
std::string columnName(const ListRows& list, std::size_t column) {
  const std::vector<std::string>& names = list.columnNames();
  if (column < names.size() && !names[column].empty()) return names[column];
  return "column " + std::to_string(column + 1);
}

// Whether any row of `list` that holds a tag has a text in `column`.
bool holdsText(const ListRows& list, std::size_t column) {
  std::string scratch;
  for (std::size_t row : list.tagRows())
    if (!list.text(row, column, scratch).empty()) return true;
  return false;
}

// For each column of `list`, the column of OURS it is: the one of the same
// header name (any case; the k-th of a name for the k-th), or by position
// where either has no header. Throws DataError for a column OURS lacks
// that holds a text: the merge would drop it.
std::vector<std::size_t> columnsInOurs(const ListRows& list,
                                       const ListRows& ours) {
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
    if (to[c] == kNone && holdsText(list, c))
      throw DataError(list.name(),
                      "has a column " + quoted(columnName(list, c)) +
                          " that OURS (" + ours.name() +
                          ") has not: the merge would drop it; give OURS "
                          "the column, or merge lists of the same columns");
  }
  return to;
}

// The records of `list`: its rows that hold a tag, each cell in the column
// of OURS that `to` gives.
void recordsOf(const ListRows& list, const std::vector<std::size_t>& to,
               std::size_t width, RecordTable& table,
               std::deque<std::string>& owned) {
  const std::vector<std::size_t> rows = list.tagRows();
  table.fields = width;
  table.cells.assign(rows.size() * width, std::string_view());
  const std::string& text = list.text();
  std::string scratch;
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t c = 0; c < to.size(); ++c) {
      if (to[c] == kNone) continue;
      std::string_view cell = list.text(rows[i], c, scratch);
      // A text that unquoting changed lives in `scratch`: kept apart.
      if (!cell.empty() && (cell.data() < text.data() ||
                            cell.data() >= text.data() + text.size())) {
        owned.emplace_back(cell);
        cell = owned.back();
      }
      table.cells[i * width + to[c]] = cell;
    }
}

// An archive's tags as records of OURS' columns: each text in OURS' column
// of its field (none where --columns gives "-").
void recordsOfTags(const RecordTable& tags, const ListRows& ours,
                   RecordTable& table) {
  const std::size_t width = ours.columnCount();
  table.fields = width;
  table.cells.assign(tags.size() * width, std::string_view());
  for (std::size_t i = 0; i < tags.size(); ++i)
    for (std::size_t f = 0; f < 3; ++f) {
      const std::size_t column = ours.tagColumns()[f];
      if (column != kNone) table.cells[i * width + column] = tags.cell(i, f);
    }
}

}  // namespace

RowMerge mergeRows(const MergeInput& base, const MergeInput& ours,
                   const MergeInput& theirs, Key key, Favor favor) {
  const ListRows& list = *ours.rows;
  const auto keyIndex = static_cast<std::size_t>(keyField(key));
  const std::size_t keyColumn = list.tagColumns()[keyIndex];
  if (keyColumn == kNone)
    throw DataError(ours.name, std::string("has no column for the key, the ") +
                                   fieldName(keyField(key)) +
                                   " (--columns gives \"-\")");
  const std::size_t width = list.columnCount();
  RowMerge rows;
  std::vector<std::size_t> same(width);
  for (std::size_t c = 0; c < width; ++c) same[c] = c;
  recordsOf(list, same, width, rows.ours, rows.owned);
  const std::pair<const MergeInput*, RecordTable*> others[] = {
      {&base, &rows.base}, {&theirs, &rows.theirs}};
  for (const auto& [input, table] : others) {
    if (!input->rows) {
      recordsOfTags(input->records, list, *table);
      continue;
    }
    const std::vector<std::size_t> to = columnsInOurs(*input->rows, list);
    const std::size_t theirKey = input->rows->tagColumns()[keyIndex];
    if (theirKey == kNone || to[theirKey] != keyColumn)
      throw DataError(input->name,
                      std::string("keeps the ") + fieldName(keyField(key)) +
                          " in another column than OURS (" + ours.name +
                          ") does: the rows cannot be matched");
    recordsOf(*input->rows, to, width, *table, rows.owned);
  }

  RecordRules rules;
  rules.key = keyColumn;
  const std::size_t other =
      list.tagColumns()[static_cast<std::size_t>(otherNameField(key))];
  rules.identity = other == keyColumn ? kNoField : other;
  for (std::size_t c = 0; c < width; ++c)
    rules.names.push_back(columnName(list, c));
  rules.noun = "rows";
  rows.merge = mergeRecords(rows.base, rows.ours, rows.theirs, rules, favor);
  return rows;
}

void writeMergedRows(std::ostream& out, const RowMerge& rows,
                     const MergeInput& ours) {
  const ListRows& list = *ours.rows;
  const std::vector<ListRows::Row>& all = list.rows();
  const std::vector<std::size_t> tagRows = list.tagRows();
  const RecordMerge& merge = rows.merge;
  ruvo_lists::ListRowsWriter writer(list);
  ruvo_lists::ListRowsWriter::Edits edits;
  // OURS' rows up to `upTo` that hold no tag, where they stood.
  std::size_t next = 0;
  auto passTo = [&](std::size_t upTo) {
    for (; next < upTo; ++next)
      if (all[next].kind != ListRows::RowKind::kTag) writer.keep(next);
  };
  auto editOf = [&](std::size_t column, std::string_view text) {
    if (ruvo_lists::firstNonUtf8(text.data(), text.size()) != text.size())
      throw DataError(ours.name,
                      "the merge gives column " +
                          quoted(columnName(list, column)) + " the text " +
                          quoted(text) +
                          ", which is not UTF-8, as a list's texts are");
    edits.emplace_back(column, std::string(text));
  };
  for (std::uint32_t at : merge.order) {
    const MergedRecord& r = merge.records[at];
    edits.clear();
    for (std::size_t c = 0; c < rows.ours.fields; ++c) {
      const std::string_view cell =
          mergedCell(merge, r, rows.base, rows.ours, rows.theirs, c);
      if (r.ours == kAbsent ? !cell.empty() : cell != rows.ours.cell(r.ours, c))
        editOf(c, cell);
    }
    if (r.ours == kAbsent) {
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
