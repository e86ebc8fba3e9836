#include "ruvo_lists/list_update.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_texts.h"

namespace ruvo_lists {

namespace {

constexpr std::uint32_t kNoTag = UINT32_MAX;
const char* const kDefaults[3] = {"", "Unknown", "Unknown"};

// The faults of texts that have no column to go to: the first, and how
// many, refused together.
struct Unwritable {
  std::size_t count = 0;
  std::string first;

  void add(const std::string& fault) {
    if (count++ == 0) first = fault;
  }
};

std::string quotedText(const char* text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

ListUpdate updateList(const ListRows& rows, OvTagArray& tags,
                      std::size_t keyField, const std::string& archive,
                      std::ostream& out) {
  const auto& columns = rows.tagColumns();
  const int count = tags.GetTagCount();
  std::vector<std::array<const char*, 3>> texts(
      static_cast<std::size_t>(count));
  for (int t = 0; t < count; ++t)
    texts[static_cast<std::size_t>(t)] = textsOf(tags[t]);

  // The tags of each key in order: the first in `first`, each the next's
  // in `next`.
  std::unordered_map<std::string_view, std::uint32_t> first;
  first.reserve(static_cast<std::size_t>(count));
  std::vector<std::uint32_t> next(static_cast<std::size_t>(count), kNoTag);
  {
    std::unordered_map<std::string_view, std::uint32_t> tail;
    tail.reserve(static_cast<std::size_t>(count));
    for (std::uint32_t t = 0; t < static_cast<std::uint32_t>(count); ++t) {
      const std::string_view key(texts[t][keyField]);
      if (first.emplace(key, t).second) {
        tail.emplace(key, t);
      } else {
        std::uint32_t& end = tail[key];
        next[end] = t;
        end = t;
      }
    }
  }

  // Each row holding a tag takes the next tag of its key.
  std::vector<std::uint32_t> matched(rows.rowCount(), kNoTag);
  std::vector<bool> used(static_cast<std::size_t>(count), false);
  std::string scratch;
  const std::size_t keyColumn = columns[keyField];
  for (std::size_t r = 0; r < rows.rowCount(); ++r) {
    if (rows.rows()[r].kind != ListRows::RowKind::kTag) continue;
    const std::string_view key = rows.text(r, keyColumn, scratch);
    const auto at = first.find(key);
    if (at == first.end() || at->second == kNoTag) continue;
    matched[r] = at->second;
    used[at->second] = true;
    at->second = next[at->second];
  }

  // The cells a tag's texts give: by column, each column once.
  Unwritable unwritable;
  ListRowsWriter::Edits edits;
  auto editsFor = [&](std::uint32_t t, std::size_t row, bool added) {
    edits.clear();
    for (std::size_t k = 0; k < 3; ++k) {
      const char* text = texts[t][k];
      const std::size_t column = columns[k];
      if (column == ListRows::kNoColumn) {
        if (std::strcmp(text, kDefaults[k]) != 0)
          unwritable.add("tag " + std::to_string(t) + ": " + kTextNames[k] +
                         kIs[k] + " " + quotedText(text) +
                         ", and the list has no column for " + kTextNames[k] +
                         " (--columns gives \"-\")");
        continue;
      }
      bool shared = false;
      for (const auto& edit : edits)
        if (edit.first == column) {
          shared = true;
          if (edit.second != text)
            unwritable.add("tag " + std::to_string(t) + ": " + kTextNames[k] +
                           " and another field share column " +
                           std::to_string(column + 1) + " but differ (" +
                           quotedText(text) + ", \"" + edit.second + "\")");
        }
      if (!shared) edits.emplace_back(column, text);
    }
    // Cells whose text is what the row holds are not written anew.
    if (!added) {
      std::size_t kept = 0;
      for (const auto& edit : edits)
        if (rows.text(row, edit.first, scratch) != edit.second)
          edits[kept++] = edit;
      edits.resize(kept);
    }
  };

  ListUpdate update;
  ListRowsWriter writer(rows);
  for (std::size_t r = 0; r < rows.rowCount(); ++r) {
    if (rows.rows()[r].kind != ListRows::RowKind::kTag) {
      writer.keep(r);
      continue;
    }
    if (matched[r] == kNoTag) {
      ++update.went;
      continue;
    }
    editsFor(matched[r], r, false);
    if (edits.empty()) {
      writer.keep(r);
      ++update.kept;
    } else {
      writer.change(r, edits);
      ++update.changed;
    }
  }
  for (std::uint32_t t = 0; t < static_cast<std::uint32_t>(count); ++t) {
    if (used[t]) continue;
    editsFor(t, 0, true);
    writer.add(edits);
    ++update.came;
  }
  if (unwritable.count > 0)
    throw DataError(
        archive, std::to_string(unwritable.count) +
                     (unwritable.count == 1 ? " text has" : " texts have") +
                     " no column in " + rows.name() + " to go to, first " +
                     unwritable.first +
                     ": name a column for it in --columns, or change the tags");
  writer.finish(out);
  return update;
}

}  // namespace ruvo_lists
