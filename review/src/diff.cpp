/*
 * Compares two tag arrays and lists what became of their tags. diffTags pairs tags by key first,
 * then matchRenames pairs leftovers by their other name and units, and a longest rising run of old
 * positions tells which paired tags moved. From those pairs diffTags fills the counts and writes
 * the changes in a fixed order: removed, added, renamed, changed, moved. compareAllColumns relies
 * on that order when it later inserts changes of other columns. The small functions at the top
 * turn keys, fields and kinds into names for messages and reports.
 */
#include "ruvo_review/diff.h"

#include <cstring>

#include "matching.h"
#include "ruvo_lists/errors.h"

namespace ruvo_review {

const char* fieldName(TagField field) {
  switch (field) {
    case TagField::kModelName:
      return "model name";
    case TagField::kDcsName:
      return "DCS name";
    case TagField::kUnits:
      return "units";
    // A change that concerns no single field, such as a move, has kNone and gets an empty name.
    default:
      return "";
  }
}

Key keyNamed(const std::string& name) {
  if (name == "model") return Key::kModel;
  if (name == "dcs") return Key::kDcs;
  throw ruvo_lists::UsageError("unknown key \"" + name +
                               "\" (expected model or dcs)");
}

TagField keyField(Key key) {
  return key == Key::kModel ? TagField::kModelName : TagField::kDcsName;
}

TagField otherNameField(Key key) {
  return key == Key::kModel ? TagField::kDcsName : TagField::kModelName;
}

// The column name wins when there is one, as for changes that compareAllColumns adds with the
// field kNone. The pointer may view the change's own string, so use it only while the change lives
// unaltered.
const char* fieldLabel(const Change& change) {
  return change.column.empty() ? fieldName(change.field)
                               : change.column.c_str();
}

const char* kindName(ChangeKind kind) {
  // Indexed by the numeric value of the kind, so the names must stand in the order of the
  // ChangeKind values.
  static const char* const names[] = {"removed", "added", "renamed", "changed",
                                      "moved"};
  return names[static_cast<int>(kind)];
}

namespace {

constexpr TagField kFields[3] = {TagField::kModelName, TagField::kDcsName,
                                 TagField::kUnits};

using Getter = const char* (OvTag::*)() const;
// Runs parallel to kFields and is indexed by the value of a TagField, so the model name, DCS name
// and units must keep the values 0, 1 and 2.
constexpr Getter kGetters[3] = {&OvTag::GetModelName, &OvTag::GetDCSName,
                                &OvTag::GetUnits};

// A name that says nothing about which tag it is: never a rename's proof.
bool anonymous(const char* name) {
  // Without this test, a removed tag and an added one that both hold "Unknown" and share their
  // units would pass for one renamed tag.
  return name[0] == '\0' || std::strcmp(name, "Unknown") == 0;
}

// Pairs the tags of `before` and `after` that no key matched and that share
// the other name and the units: one tag each, renamed. Fills `match`.
void matchRenames(OvTagArray& before, OvTagArray& after, Key key,
                  KeyMatch& match, std::vector<bool>& renamed) {
  const TagField other = otherNameField(key);
  std::vector<std::uint32_t> oldLeft, newLeft;
  // Only tags the key left unmatched are gathered, so a pair made by key is never undone here.
  for (std::size_t i = 0; i < match.oldMatched.size(); ++i)
    if (!match.oldMatched[i] && !anonymous(textOf(before, i, other)))
      oldLeft.push_back(static_cast<std::uint32_t>(i));
  for (std::size_t j = 0; j < match.oldOfNew.size(); ++j)
    if (match.oldOfNew[j] == kUnmatched && !anonymous(textOf(after, j, other)))
      newLeft.push_back(static_cast<std::uint32_t>(j));
  if (oldLeft.empty() || newLeft.empty()) return;
  const std::vector<std::uint32_t> oldSorted =
      sortedBy(before, other, TagField::kUnits, &oldLeft);
  const std::vector<std::uint32_t> newSorted =
      sortedBy(after, other, TagField::kUnits, &newLeft);
  // Orders an old tag against a new one by other name, then units. Both lists must be sorted in
  // this same order, or the walk below would step past pairs.
  auto compare = [&](std::uint32_t i, std::uint32_t j) {
    const int by =
        std::strcmp(textOf(before, i, other), textOf(after, j, other));
    return by != 0 ? by
                   : std::strcmp(textOf(before, i, TagField::kUnits),
                                 textOf(after, j, TagField::kUnits));
  };
  // Walks both sorted lists at once and drops the smaller head, since nothing later in the other
  // list can equal it.
  for (std::size_t a = 0, b = 0;
       a < oldSorted.size() && b < newSorted.size();) {
    const int order = compare(oldSorted[a], newSorted[b]);
    if (order < 0) {
      ++a;
    } else if (order > 0) {
      ++b;
    } else {
      // Equal heads are used up together, so a tag is paired at most once. With two old tags
      // "A"/"K" and one new "A"/"K", the first old tag in sorted order is renamed and the second
      // stays removed.
      match.oldOfNew[newSorted[b]] = oldSorted[a];
      match.oldMatched[oldSorted[a]] = true;
      renamed[newSorted[b]] = true;
      ++a;
      ++b;
    }
  }
}

}  // namespace

DiffResult diffTags(ruvo_lists::TagSource& before, ruvo_lists::TagSource& after,
                    Key key) {
  OvTagArray& old = before.tags;
  OvTagArray& now = after.tags;
  const TagField keyText = keyField(key);
  const auto oldCount = static_cast<std::size_t>(old.GetTagCount());
  const auto newCount = static_cast<std::size_t>(now.GetTagCount());

  // Keys come before renames: matchRenames reads and completes what this leaves unmatched.
  KeyMatch match = matchByKey(old, now, keyText);
  std::vector<bool> renamed(newCount, false);
  matchRenames(old, now, key, match, renamed);

  DiffResult result;
  result.key = key;
  result.repeats = std::move(match.repeats);
  DiffSummary& summary = result.summary;
  summary.oldTags = oldCount;
  summary.newTags = newCount;

  // The matched tags keep their order when their indices in `before` rise
  // along `after`; those off a longest rising run are the ones that moved.
  std::vector<std::uint32_t> matchedNew, oldPositions;
  for (std::size_t j = 0; j < newCount; ++j) {
    if (match.oldOfNew[j] == kUnmatched) continue;
    matchedNew.push_back(static_cast<std::uint32_t>(j));
    oldPositions.push_back(match.oldOfNew[j]);
  }
  std::vector<bool> moved(newCount, false);
  // Every matched tag starts as moved, then those on the run are cleared. For old positions 2, 0,
  // 1 the run is 0, 1, so only the first tag of NEW counts as moved. Added tags are never marked.
  for (std::uint32_t j : matchedNew) moved[j] = true;
  for (std::size_t k : longestIncreasing(oldPositions))
    moved[matchedNew[k]] = false;

  std::vector<Change>& changes = result.changes;
  // Writes one change for each field but the key, so a removed or added tag gives two changes
  // while the summary counts it once.
  auto wholeTag = [&](ChangeKind kind, OvTagArray& tags, std::size_t index) {
    for (TagField field : kFields) {
      if (field == keyText) continue;
      const bool gone = kind == ChangeKind::kRemoved;
      changes.push_back({kind, textOf(tags, index, keyText),
                         gone ? index : kNoIndex, gone ? kNoIndex : index,
                         field, gone ? textOf(tags, index, field) : "",
                         gone ? "" : textOf(tags, index, field)});
    }
  };
  for (std::size_t i = 0; i < oldCount; ++i) {
    if (match.oldMatched[i]) continue;
    ++summary.removed;
    wholeTag(ChangeKind::kRemoved, old, i);
  }
  for (std::size_t j = 0; j < newCount; ++j) {
    if (match.oldOfNew[j] != kUnmatched) continue;
    ++summary.added;
    wholeTag(ChangeKind::kAdded, now, j);
  }
  // The pair agreed in other name and units, so the key is the only field that changed and no
  // comparison is needed.
  for (std::uint32_t j : matchedNew) {
    if (!renamed[j]) continue;
    ++summary.renamed;
    // A renamed or changed tag that also moved counts here, not in summary.moved. Together the two
    // counters equal the number of kMoved changes written below.
    if (moved[j]) ++summary.alsoMoved;
    const std::uint32_t i = match.oldOfNew[j];
    changes.push_back({ChangeKind::kRenamed, textOf(now, j, keyText), i, j,
                       keyText, textOf(old, i, keyText),
                       textOf(now, j, keyText)});
  }
  // Runs along NEW, so the changes of one tag stand side by side and their new indices rise;
  // compareAllColumns needs both.
  for (std::uint32_t j : matchedNew) {
    if (renamed[j]) continue;
    const std::uint32_t i = match.oldOfNew[j];
    OvTag& oldTag = old[static_cast<int>(i)];
    OvTag& newTag = now[static_cast<int>(j)];
    bool differs = false;
    for (TagField field : kFields) {
      if (field == keyText) continue;  // matched by it
      const char* was = (oldTag.*kGetters[static_cast<int>(field)])();
      const char* is = (newTag.*kGetters[static_cast<int>(field)])();
      if (std::strcmp(was, is) == 0) continue;
      differs = true;
      changes.push_back({ChangeKind::kChanged, textOf(now, j, keyText), i, j,
                         field, was, is});
    }
    if (differs) {
      ++summary.changed;
      if (moved[j]) ++summary.alsoMoved;
    } else if (moved[j]) {
      ++summary.moved;
    } else {
      ++summary.unchanged;
    }
  }
  for (std::uint32_t j : matchedNew) {
    if (!moved[j]) continue;
    changes.push_back({ChangeKind::kMoved, textOf(now, j, keyText),
                       match.oldOfNew[j], j, TagField::kNone, "", ""});
  }
  // Handed over last, because the loops above still read the pairs and the moved flags.
  result.oldOfNew = std::move(match.oldOfNew);
  result.movedNew = std::move(moved);
  return result;
}

}  // namespace ruvo_review
