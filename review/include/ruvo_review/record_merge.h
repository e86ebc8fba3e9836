// Three-way merges of records matched by a key: the engine under merges of
// tags (three texts each) and of list rows (every column). Records are
// views into storage that the caller keeps for as long as the tables and
// the merge live; the merge copies no text. Time and memory are linear in
// the records, whatever the keys hold (one key repeated by every record
// included).
#ifndef RUVO_REVIEW_RECORD_MERGE_H
#define RUVO_REVIEW_RECORD_MERGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ruvo_lists/list_rows.h"

namespace ruvo_review {

// Records of `fields` texts each: record i's field f is cells[i * fields +
// f], or, where `list` is set, a cell of a row of that list (below).
struct RecordTable {
  std::size_t fields = 0;
  std::vector<std::string_view> cells;

  // Records that are rows of a list, viewed where they stand (no cell is
  // copied): record i is row rows[i] of `list`, its field f the text of
  // the row's cell in column columns[f] (ListRows::kNoColumn: empty). A
  // row whose quotes are not plain (see ListRows::Row) was read when the
  // table was made: rows[i] is then kAside + k, its fields aside[k *
  // fields + f].
  const ruvo_lists::ListRows* list = nullptr;
  std::vector<std::uint32_t> rows;
  std::vector<std::size_t> columns;
  std::vector<std::string_view> aside;
  static constexpr std::uint32_t kAside = std::uint32_t{1} << 31;

  std::size_t size() const {
    if (list) return rows.size();
    return fields ? cells.size() / fields : 0;
  }
  std::string_view cell(std::size_t record, std::size_t field) const {
    if (list) {
      const std::uint32_t row = rows[record];
      if (row >= kAside) return aside[(row - kAside) * fields + field];
      const std::size_t column = columns[field];
      if (column == ruvo_lists::ListRows::kNoColumn) return {};
      return list->plainText(row, column);
    }
    return cells[record * fields + field];
  }
};

// What the merge knows of the fields.
struct RecordRules {
  std::size_t key = 0;  // the field that matches records
  // A record whose key changed is renamed when its other fields did not
  // change and this one is no placeholder (see isPlaceholder); kNoField:
  // records are never renamed.
  std::size_t identity = SIZE_MAX;
  std::vector<std::string> names;  // each field's name in conflict lines
  std::string noun = "tags";       // "the order of the tags"
};

constexpr std::size_t kNoField = SIZE_MAX;

// A text that names nothing, so never proves that two records are one:
// the default Placeholders (empty, "Unknown", "<No Value>", "-", "n/a").
bool isPlaceholder(std::string_view text);

// Which side settles every conflict: kNone leaves them conflicts, written
// with OURS' texts.
enum class Favor { kNone, kOurs, kTheirs };

enum class ConflictKind {
  kChanged,   // texts of one record changed differently on both sides
  kRemoved,   // changed on one side, removed on the other
  kAdded,     // one key added with different texts on both sides
  kRepeated,  // changed on one side; on the other, removed or changed past
              // telling (its key repeats, and records of it match none)
  kOneKey,    // both sides brought a record to one key (a rename, an add)
  kOrder,     // records moved differently on both sides
};

// "changed", "removed", "added", "repeated key", "one key", "order".
const char* conflictKindName(ConflictKind kind);

struct MergeConflict {
  ConflictKind kind;
  std::string key;     // empty for kOrder
  std::string ours;    // what ours did, e.g. "units \"K\""
  std::string theirs;  // what theirs did
  // The whole line: "conflict: key \"temp\": ours units \"K\" , theirs
  // units \"degF\"" (without a line end).
  std::string line;
};

constexpr std::uint32_t kAbsent = UINT32_MAX;

// One record of the merge: its index in each input (kAbsent where that
// input lacks it) and which side it is taken from.
struct MergedRecord {
  enum Take : std::uint8_t {
    kMerge,   // field by field: a side's change, the base's where neither
    kOurs,    // ours' record whole
    kTheirs,  // theirs' record whole
    kGone,    // removed: not written
  };
  std::uint32_t base = kAbsent, ours = kAbsent, theirs = kAbsent;
  Take take = kMerge;
};

struct RecordMerge {
  std::vector<MergedRecord> records;
  std::vector<std::uint32_t> order;  // the records written, in order
  std::vector<MergeConflict> conflicts;
  Favor favor = Favor::kNone;
  bool clean() const { return conflicts.empty(); }
};

// Merges the changes from `base` to `ours` and from `base` to `theirs`
// (tables of one width). Records are matched with the base by key; the
// records of a key that repeats by their texts, then by the identity field
// where one record on each side has it, the rest taken for removed and
// added; what is left by renames (see RecordRules::identity). A field changed
// on one side takes that side's text; a record removed on one side and left
// alone on the other is removed; records added on either side are kept,
// after the record they follow there (once when both added it alike). The
// order is ours', or theirs' when only theirs moved records (or when
// theirs is favoured and both moved them differently). Every conflict is
// listed; at each, the record (or field) is ours' unless `favor` is
// kTheirs.
RecordMerge mergeRecords(const RecordTable& base, const RecordTable& ours,
                         const RecordTable& theirs, const RecordRules& rules,
                         Favor favor);

// Field `field` of the merged record `record`: a view into one of the
// tables. `record` must be one that `merge.order` lists.
std::string_view mergedCell(const RecordMerge& merge,
                            const MergedRecord& record, const RecordTable& base,
                            const RecordTable& ours, const RecordTable& theirs,
                            std::size_t field);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_RECORD_MERGE_H
