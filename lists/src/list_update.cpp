#include "ruvo_lists/list_update.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"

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

// Matches rows to tags by key, the rows of a key taking that key's tags in
// order. A list written from an archive mostly holds its tags in the
// archive's order, so a row first tries the tag after the last one taken;
// the rows that do not (a row whose tag went, a few moved) wait, and only
// when they are many is every tag put in a table of keys, an open-
// addressed one whose probes read the slot and its key alone.
class KeyMatcher {
 public:
  KeyMatcher(const std::vector<std::array<const char*, 3>>& texts,
             std::size_t keyField)
      : m_texts(texts), m_keyField(keyField) {}

  // Matches row `row`, whose key is `key`, or holds it back.
  void match(std::size_t row, std::string_view key,
             std::vector<std::uint32_t>& matched) {
    if (!m_table.empty()) {
      matched[row] = take(key);
      return;
    }
    if (m_expected < m_texts.size() && isKeyOf(m_expected, key) &&
        (m_waitingKeys.empty() || !m_waitingKeys.count(key))) {
      // Every tag before it is taken, and no row of its key waits: it is
      // the first tag of its key that no earlier row took.
      matched[row] = static_cast<std::uint32_t>(m_expected++);
      return;
    }
    if (m_waiting.size() < kMaxWaiting) {
      // Reserved whole: the set's views into its keys stay valid.
      if (m_waiting.empty()) m_waiting.reserve(kMaxWaiting);
      m_waiting.emplace_back(row, key);
      m_waitingKeys.insert(m_waiting.back().second);
      return;
    }
    finish(matched);  // the rows held back come first
    matched[row] = take(key);
  }

  // Matches the rows held back, in order.
  void finish(std::vector<std::uint32_t>& matched) {
    if (m_waiting.empty()) return;
    if (m_table.empty()) fillTable();
    for (const auto& waiting : m_waiting)
      matched[waiting.first] = take(waiting.second);
    m_waiting.clear();
    m_waitingKeys.clear();
  }

 private:
  static constexpr std::size_t kMaxWaiting = 4096;

  struct Slot {
    const char* key = nullptr;
    std::uint32_t size = 0;
    std::uint32_t first = kNoTag, last = kNoTag;
  };

  bool isKeyOf(std::size_t tag, std::string_view key) const {
    const char* text = m_texts[tag][m_keyField];
    return std::strncmp(text, key.data(), key.size()) == 0 &&
           text[key.size()] == '\0';
  }

  Slot& slotOf(std::string_view key) {
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t at = m_hash(key) & mask;; at = (at + 1) & mask) {
      Slot& slot = m_table[at];
      if (!slot.key || (slot.size == key.size() &&
                        std::memcmp(slot.key, key.data(), key.size()) == 0))
        return slot;
    }
  }

  // The tags no row took in the table of keys: those from m_expected on,
  // as every tag before it was taken.
  void fillTable() {
    const std::size_t left = m_texts.size() - m_expected;
    std::size_t size = 16;
    while (size < 2 * left) size *= 2;
    m_table.resize(size);
    m_next.assign(m_texts.size(), kNoTag);
    m_used.assign(m_texts.size(), false);
    for (auto t = static_cast<std::uint32_t>(m_expected);
         t < static_cast<std::uint32_t>(m_texts.size()); ++t) {
      const std::string_view key(m_texts[t][m_keyField]);
      Slot& slot = slotOf(key);
      if (!slot.key) {
        slot.key = key.data();
        slot.size = static_cast<std::uint32_t>(key.size());
        slot.first = t;
      } else {
        m_next[slot.last] = t;
      }
      slot.last = t;
    }
  }

  // The first tag of `key` no row took, now taken; kNoTag when none.
  std::uint32_t take(std::string_view key) {
    Slot& slot = slotOf(key);
    while (slot.first != kNoTag && m_used[slot.first])
      slot.first = m_next[slot.first];
    if (slot.first == kNoTag) return kNoTag;
    const std::uint32_t tag = slot.first;
    m_used[tag] = true;
    slot.first = m_next[tag];
    return tag;
  }

  const std::vector<std::array<const char*, 3>>& m_texts;
  std::size_t m_keyField;
  std::size_t m_expected = 0;
  std::vector<std::pair<std::size_t, std::string>> m_waiting;
  std::unordered_set<std::string_view> m_waitingKeys;
  std::vector<Slot> m_table;
  std::vector<std::uint32_t> m_next;
  std::vector<bool> m_used;
  std::hash<std::string_view> m_hash;
};

}  // namespace

ListUpdate updateList(const ListRows& rows, OvTagArray& tags,
                      std::size_t keyField, const std::string& archive,
                      std::ostream& out) {
  const auto& columns = rows.tagColumns();
  const int count = tags.GetTagCount();
  std::vector<std::array<const char*, 3>> texts(
      static_cast<std::size_t>(count));
  for (int t = 0; t < count; ++t) {
    texts[static_cast<std::size_t>(t)] = textsOf(tags[t]);
    // A text import would refuse is refused before a byte is written (the
    // rows' own texts, kept where a tag leaves them, were read so).
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t size =
          std::strlen(texts[static_cast<std::size_t>(t)][k]);
      if (columns[k] != ListRows::kNoColumn)
        refuseOverLongText(archive, t, k, size);
    }
  }

  // Each row holding a tag takes the next tag of its key.
  std::vector<std::uint32_t> matched(rows.rowCount(), kNoTag);
  std::vector<bool> used(static_cast<std::size_t>(count), false);
  {
    KeyMatcher matcher(texts, keyField);
    std::string scratch;
    const std::size_t keyColumn = columns[keyField];
    for (std::size_t r = 0; r < rows.rowCount(); ++r)
      if (rows.rows()[r].kind == ListRows::RowKind::kTag)
        matcher.match(r, rows.text(r, keyColumn, scratch), matched);
    matcher.finish(matched);
  }
  for (std::uint32_t t : matched)
    if (t != kNoTag) used[t] = true;

  // The cells a tag's texts give: by column, each column once.
  Unwritable unwritable;
  ListRowsWriter::Edits edits;
  std::string scratch;
  auto editsFor = [&](std::uint32_t t, std::size_t row, bool added) {
    edits.clear();
    if (!added) {
      // Most rows are as they were: seen without making a text.
      bool same = true;
      for (std::size_t k = 0; k < 3 && same; ++k)
        same = columns[k] == ListRows::kNoColumn
                   ? std::strcmp(texts[t][k], kDefaults[k]) == 0
                   : rows.text(row, columns[k], scratch) == texts[t][k];
      if (same) return;
    }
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
      if (shared) continue;
      // Only the texts written need be UTF-8: the others are the list's.
      const std::size_t size = std::strlen(text);
      const std::size_t bad = firstNonUtf8(text, size);
      if (bad != size)
        throw DataError(archive,
                        "index " + std::to_string(t) + ": " + kTextNames[k] +
                            kHolds[k] + " byte " +
                            hexByte(static_cast<unsigned char>(text[bad])) +
                            ", which is not UTF-8; if the archive's texts are "
                            "in Windows-1252 or ISO-8859-1, give "
                            "--archive-encoding cp1252 or latin1");
      edits.emplace_back(column, std::string(text, size));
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

  // Everything is checked first, so that the list can be written as it
  // goes: each row's fate, and whether each text written can be.
  enum Fate : std::uint8_t { kKeep, kChange, kGo };
  std::vector<Fate> fates(rows.rowCount(), kKeep);
  ListUpdate update;
  for (std::size_t r = 0; r < rows.rowCount(); ++r) {
    if (rows.rows()[r].kind != ListRows::RowKind::kTag) continue;
    if (matched[r] == kNoTag) {
      fates[r] = kGo;
      ++update.went;
      continue;
    }
    editsFor(matched[r], r, false);
    if (edits.empty()) {
      ++update.kept;
    } else {
      fates[r] = kChange;
      ++update.changed;
    }
  }
  for (std::uint32_t t = 0; t < static_cast<std::uint32_t>(count); ++t)
    if (!used[t]) {
      editsFor(t, 0, true);
      ++update.came;
    }
  if (unwritable.count > 0)
    throw DataError(
        archive, std::to_string(unwritable.count) +
                     (unwritable.count == 1 ? " text has" : " texts have") +
                     " no column in " + rows.name() + " to go to, first " +
                     unwritable.first +
                     ": name a column for it in --columns, or change the tags");

  ListRowsWriter writer(rows, &out);
  for (std::size_t r = 0; r < rows.rowCount(); ++r) {
    if (fates[r] == kKeep) {
      writer.keep(r);
    } else if (fates[r] == kChange) {
      editsFor(matched[r], r, false);
      writer.change(r, edits);
    }
  }
  for (std::uint32_t t = 0; t < static_cast<std::uint32_t>(count); ++t)
    if (!used[t]) {
      editsFor(t, 0, true);
      writer.add(edits);
    }
  writer.finish(out);
  return update;
}

}  // namespace ruvo_lists
