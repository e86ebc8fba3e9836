// What changed between two versions of a tag map: the tags removed, added,
// renamed, changed and moved, matched by a key, as a list of changes that
// every report (and the Python module) reads.
#ifndef RUVO_REVIEW_DIFF_H
#define RUVO_REVIEW_DIFF_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ruvo_lists/tag_source.h"

namespace ruvo_review {

// The texts of a tag, in OvTag's order; kNone where a change has no field.
enum class TagField { kModelName, kDcsName, kUnits, kNone };

// The name of `field` in reports: "model name", "DCS name", "units", "".
const char* fieldName(TagField field);

// Which name matches the tags of two versions.
enum class Key { kModel, kDcs };

// The key named by a --key value ("model" or "dcs"). Throws UsageError.
Key keyNamed(const std::string& name);

// The field a key matches by, and the other name (which a rename keeps).
TagField keyField(Key key);
TagField otherNameField(Key key);

enum class ChangeKind { kRemoved, kAdded, kRenamed, kChanged, kMoved };

// "removed", "added", "renamed", "changed", "moved".
const char* kindName(ChangeKind kind);

constexpr std::size_t kNoIndex = SIZE_MAX;

// One row of the change list. A removed or added tag has a row for each
// text other than its key (old or new text set); a renamed tag one for the
// key; a changed tag one for each text that differs; a moved tag one with
// no field. `key` is the tag's key in NEW (in OLD when removed).
struct Change {
  ChangeKind kind;
  std::string key;
  std::size_t oldIndex;  // kNoIndex for an added tag
  std::size_t newIndex;  // kNoIndex for a removed tag
  TagField field;
  std::string oldText;
  std::string newText;
  // A change in a list's column that is not the tag's (diff --all-columns):
  // that column's name, with `field` kNone.
  std::string column = {};
};

// How reports name the field of `change`: its column's name, or
// fieldName(change.field).
const char* fieldLabel(const Change& change);

// The columns of the lists compared: `compared` of the `total` the two
// headers name; `notShared` the names only one of them has. `total` 0:
// nothing to say (archives, or lists of the three columns alone).
struct ColumnsCompared {
  std::size_t compared = 0, total = 0;
  bool all = false;  // every column the two share was compared
  std::vector<std::string> notShared;
};

// A key that more than one tag of either side has; its tags are matched
// occurrence by occurrence, in order.
struct RepeatedKey {
  std::string key;
  std::size_t oldCount;
  std::size_t newCount;
};

// Each tag counted once: OLD's tags are removed + renamed + changed + moved
// + unchanged, NEW's added + renamed + changed + moved + unchanged. `moved`
// counts the tags whose one change is their place; `alsoMoved` the renamed
// and changed tags that moved as well (they have a moved row too).
struct DiffSummary {
  std::size_t oldTags = 0, newTags = 0;
  std::size_t removed = 0, added = 0, renamed = 0, changed = 0, moved = 0,
              unchanged = 0, alsoMoved = 0;
};

struct DiffResult {
  Key key = Key::kModel;
  std::vector<RepeatedKey> repeats;  // in the order of OLD, then of NEW
  // Removed tags in the order of OLD, then added, renamed, changed and
  // moved ones, each in the order of NEW.
  std::vector<Change> changes;
  DiffSummary summary;
  // For each tag of NEW, the index of the tag of OLD it is matched with
  // (kUnmatched for an added one), and whether it moved.
  std::vector<std::uint32_t> oldOfNew;
  std::vector<bool> movedNew;
  ColumnsCompared columns;
  bool same() const { return changes.empty(); }
};

constexpr std::uint32_t kUnmatched = UINT32_MAX;

// Compares `before` with `after`. Tags are matched by `key`; a key that
// repeats is matched occurrence by occurrence, in order. Of the tags left
// over, one of OLD and one of NEW that share the other name (neither empty
// nor "Unknown") and the units are one tag renamed (in order, again).
// Moved are the fewest matched tags whose moving explains NEW's order.
DiffResult diffTags(ruvo_lists::TagSource& before, ruvo_lists::TagSource& after,
                    Key key);

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_DIFF_H
