/*
 * Extends a finished tag diff to the other columns of the lists, or just counts how many columns
 * were compared. Columns are matched by header name, ignoring case and outer blanks. countColumns
 * records the count when some columns were left out; compareAllColumns compares the shared ones
 * for each matched tag, weaves the differences into the changes and corrects the summary. It must
 * run after diffTags on the same lists, since it reads that result's pairs, moved flags and order
 * of changes. columnsNote puts the count into words.
 */
#include "ruvo_review/diff_columns.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "ruvo_lists/tag_texts.h"

namespace ruvo_review {

namespace {

using ruvo_lists::ListRows;

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // For "  a b " the first kept index is 2 and the last 4, so three characters are taken. The
  // early return covers a text of blanks alone, which has no such index.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lowercase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A list's columns by the name they are matched by (trimmed, lower case),
// each with the name shown and its index; which of them hold tag texts.
struct Columns {
  std::map<std::string, std::pair<std::string, std::size_t>> byName;
  std::vector<std::string> tagNames;
};

Columns columnsOf(const std::vector<std::string>& names,
                  const std::array<std::size_t, 3>& tagColumns) {
  Columns columns;
  for (std::size_t c = 0; c < names.size(); ++c) {
    std::string shown = trimmed(names[c]);
    // A column without a name is matched by its place, counted from 1: index 2 becomes "column 3".
    if (shown.empty()) shown = "column " + std::to_string(c + 1);
    // emplace keeps the first entry, so where a name repeats, it stands for the leftmost column
    // that has it.
    columns.byName.emplace(lowercase(shown), std::make_pair(shown, c));
  }
  // Looks the tag columns up by index; an index that no entry holds adds no name.
  for (std::size_t column : tagColumns)
    for (const auto& entry : columns.byName)
      if (entry.second.second == column)
        columns.tagNames.push_back(entry.first);
  return columns;
}

// Counts the columns of two lists (or of one, beside an archive).
ColumnsCompared counted(const Columns* before, const Columns* after, bool all) {
  ColumnsCompared result;
  result.all = all;
  std::map<std::string, int> seen;  // 1 before, 2 after, 3 both
  std::vector<std::string> tagNames;
  for (const Columns* side : {before, after}) {
    if (!side) continue;
    const int bit = side == before ? 1 : 2;
    // The bits add up over the two passes: a name in both headers ends as 3.
    for (const auto& entry : side->byName) seen[entry.first] |= bit;
    tagNames.insert(tagNames.end(), side->tagNames.begin(),
                    side->tagNames.end());
  }
  // Both sides usually name the same tag columns, so duplicates go before they are counted, and
  // binary_search below needs the sorted order.
  std::sort(tagNames.begin(), tagNames.end());
  tagNames.erase(std::unique(tagNames.begin(), tagNames.end()), tagNames.end());
  result.total = seen.size();
  // Tag columns count as compared from the start, since diffTags has compared their texts. With
  // three of them, a shared "note" and an "area" in NEW alone, the total is 5 and the compared 4,
  // or 3 without `all`.
  result.compared = tagNames.size();
  const int both = before && after ? 3 : 0;
  for (const auto& entry : seen) {
    if (std::binary_search(tagNames.begin(), tagNames.end(), entry.first))
      continue;
    if (all && entry.second == both) {
      ++result.compared;
    } else if (all) {
      // With two lists given, the value here is 1 or 2, so it names the one side whose map has the
      // entry and `at` finds it.
      const Columns* side = entry.second == 1 ? before : after;
      result.notShared.push_back(side->byName.at(entry.first).first);
    }
  }
  return result;
}

}  // namespace

void countColumns(DiffResult& diff, const ruvo_lists::TagSource& before,
                  const ruvo_lists::TagSource& after) {
  const Columns old = columnsOf(before.header, before.tagColumns);
  const Columns now = columnsOf(after.header, after.tagColumns);
  const bool oldNamed = before.list && !before.header.empty();
  const bool newNamed = after.list && !after.header.empty();
  if (!oldNamed && !newNamed) return;
  ColumnsCompared columns =
      counted(oldNamed ? &old : nullptr, newNamed ? &now : nullptr, false);
  // The result is left untouched when no column was passed over, so there is then nothing to note.
  if (columns.compared < columns.total) diff.columns = std::move(columns);
}

void compareAllColumns(DiffResult& diff, const ListRows& before,
                       const ListRows& after, OvTagArray& newTags) {
  const Columns old = columnsOf(before.columnNames(), before.tagColumns());
  const Columns now = columnsOf(after.columnNames(), after.tagColumns());
  // The header names are matched as the rows name them; the names shown
  // are NEW's header's own.
  std::vector<std::pair<std::size_t, std::size_t>> shared;  // old, new
  std::vector<std::string> names;
  for (const auto& entry : now.byName) {
    const auto at = old.byName.find(entry.first);
    if (at == old.byName.end()) continue;
    // A column that holds tag texts on either side is left out, or its differences could be listed
    // twice.
    if (std::find(old.tagNames.begin(), old.tagNames.end(), entry.first) !=
            old.tagNames.end() ||
        std::find(now.tagNames.begin(), now.tagNames.end(), entry.first) !=
            now.tagNames.end())
      continue;
    shared.emplace_back(at->second.second, entry.second.second);
  }
  // The map yields names alphabetically; sorting by index in NEW lists a tag's changes from left
  // to right.
  std::sort(shared.begin(), shared.end(),
            [](const auto& a, const auto& b) { return a.second < b.second; });
  for (const auto& pair : shared) {
    std::string scratch;
    std::string name;
    if (after.headerRow())
      name = trimmed(
          std::string(after.text(*after.headerRow(), pair.second, scratch)));
    if (name.empty()) name = "column " + std::to_string(pair.second + 1);
    names.push_back(name);
  }
  diff.columns = counted(&old, &now, true);

  const std::vector<std::size_t> oldRows = before.tagRows();
  const std::vector<std::size_t> newRows = after.tagRows();
  std::vector<std::vector<Change>> extra(diff.oldOfNew.size());
  std::size_t tagsWith = 0;
  // Two buffers, so that reading the second text cannot disturb the view of the first.
  std::string a, b;
  // Row j of newRows must be the row of tag j, and likewise for the old side: the pairs hold tag
  // indices, not row numbers.
  for (std::size_t j = 0; j < diff.oldOfNew.size() && j < newRows.size(); ++j) {
    const std::uint32_t i = diff.oldOfNew[j];
    if (i == kUnmatched || i >= oldRows.size()) continue;
    for (std::size_t s = 0; s < shared.size(); ++s) {
      const std::string_view was = before.text(oldRows[i], shared[s].first, a);
      const std::string_view is = after.text(newRows[j], shared[s].second, b);
      if (was == is) continue;
      Change change{ChangeKind::kChanged,
                    ruvo_lists::textsOf(newTags[static_cast<int>(
                        j)])[static_cast<std::size_t>(keyField(diff.key))],
                    i,
                    j,
                    TagField::kNone,
                    std::string(was),
                    std::string(is)};
      // The field stays kNone, so fieldLabel shows this name.
      change.column = names[s];
      extra[j].push_back(std::move(change));
    }
    if (!extra[j].empty()) ++tagsWith;
  }
  if (tagsWith == 0) return;

  // Each tag's column changes follow its own, in the order of NEW; a tag
  // with none of its own gets them where its place in NEW puts them.
  std::vector<Change> merged;
  merged.reserve(diff.changes.size() + tagsWith);
  std::vector<bool> hadOwn(diff.oldOfNew.size(), false);
  for (const Change& change : diff.changes)
    if (change.kind == ChangeKind::kChanged) hadOwn[change.newIndex] = true;
  std::size_t next = 0;  // the next tag of NEW whose column changes are due
  // `next` only rises, so a tag's column changes are written once, however often this is called.
  auto flushUpTo = [&](std::size_t end) {
    for (; next < end; ++next)
      for (Change& change : extra[next]) merged.push_back(std::move(change));
  };
  // Suppose tag 2 has two changes of its own and tags 1, 2 and 7 have column changes. The first
  // change of tag 2 releases those of tag 1, its last one releases those of tag 2, and those of
  // tag 7 wait for a later change, the first move or the end.
  for (std::size_t k = 0; k < diff.changes.size(); ++k) {
    Change& change = diff.changes[k];
    if (change.kind == ChangeKind::kChanged) {
      const std::size_t j = change.newIndex;
      flushUpTo(j);
      const bool last = k + 1 == diff.changes.size() ||
                        diff.changes[k + 1].kind != ChangeKind::kChanged ||
                        diff.changes[k + 1].newIndex != j;
      merged.push_back(std::move(change));
      if (last) flushUpTo(j + 1);
      continue;
    }
    // Moves close the list, so all column changes still due go in before the first of them.
    if (change.kind == ChangeKind::kMoved) flushUpTo(extra.size());
    merged.push_back(std::move(change));
  }
  flushUpTo(extra.size());
  diff.changes = std::move(merged);

  // A tag whose only changes are in other columns is changed now.
  std::vector<bool> renamed(diff.oldOfNew.size(), false);
  for (const Change& change : diff.changes)
    if (change.kind == ChangeKind::kRenamed) renamed[change.newIndex] = true;
  DiffSummary& summary = diff.summary;
  for (std::size_t j = 0; j < extra.size(); ++j) {
    // The changes were moved out of `extra`, but its vectors keep their elements, so empty() still
    // tells which tags had any. A tag with changes of its own is already counted as changed, and a
    // renamed one stays counted as renamed.
    if (extra[j].empty() || hadOwn[j] || renamed[j]) continue;
    ++summary.changed;
    if (diff.movedNew[j]) {
      // The tag leaves the one counter diffTags put it in, so the counts still add up to the tags
      // of NEW.
      --summary.moved;
      ++summary.alsoMoved;
    } else {
      --summary.unchanged;
    }
  }
}

std::string columnsNote(const ColumnsCompared& columns) {
  if (columns.total == 0) return "";
  std::string note = std::to_string(columns.compared) + " of " +
                     std::to_string(columns.total) + " columns compared";
  const std::size_t left = columns.total - columns.compared;
  if (left == 0) return note;
  note += "; " + std::to_string(left) + " not";
  if (!columns.all)
    return note + " (--all-columns compares every column both headers name)";
  // Gives, for example: 4 of 5 columns compared; 1 not, named by one header only: "area".
  note += ", named by one header only:";
  for (std::size_t k = 0; k < columns.notShared.size(); ++k)
    note += (k ? ", \"" : " \"") + columns.notShared[k] + "\"";
  return note;
}

}  // namespace ruvo_review
