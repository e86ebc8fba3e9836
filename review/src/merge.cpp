/*
 * Merges three versions of a tag array by turning each into a table of texts, letting mergeRecords
 * work on the tables, and writing the chosen records back as tags in merge order.
 */
#include "ruvo_review/merge.h"

namespace ruvo_review {

// Cells are views into the tags' own texts, tag i's at 3i to 3i + 2, so `tags` must outlive the
// table unchanged.
RecordTable tagRecords(OvTagArray& tags) {
  RecordTable table;
  table.fields = 3;
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  table.cells.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    OvTag& tag = tags[static_cast<int>(i)];
    table.cells.emplace_back(tag.GetModelName());
    table.cells.emplace_back(tag.GetDCSName());
    table.cells.emplace_back(tag.GetUnits());
  }
  return table;
}

// Field values serve as column numbers here, so they must match the cell order of tagRecords.
RecordRules tagRules(Key key) {
  RecordRules rules;
  rules.key = static_cast<std::size_t>(keyField(key));
  rules.identity = static_cast<std::size_t>(otherNameField(key));
  rules.names = {fieldName(TagField::kModelName), fieldName(TagField::kDcsName),
                 fieldName(TagField::kUnits)};
  return rules;
}

MergeResult mergeTags(ruvo_lists::TagSource& base, ruvo_lists::TagSource& ours,
                      ruvo_lists::TagSource& theirs, Key key, Favor favor) {
  const RecordTable b = tagRecords(base.tags), o = tagRecords(ours.tags),
                    t = tagRecords(theirs.tags);
  RecordMerge merge = mergeRecords(b, o, t, tagRules(key), favor);
  MergeResult result;
  result.merged.SetTagCount(static_cast<int>(merge.order.size()));
  std::string text;
  // A view need not end in NUL, so it is copied first; the pointer holds only until the next call.
  auto set = [&](std::string_view cell) -> const char* {
    text.assign(cell.data(), cell.size());
    return text.c_str();
  };
  for (std::size_t i = 0; i < merge.order.size(); ++i) {
    const MergedRecord& r = merge.records[merge.order[i]];
    OvTag& tag = result.merged[static_cast<int>(i)];
    tag.SetModelName(set(mergedCell(merge, r, b, o, t, 0)));
    tag.SetDCSName(set(mergedCell(merge, r, b, o, t, 1)));
    tag.SetUnits(set(mergedCell(merge, r, b, o, t, 2)));
  }
  result.conflicts = std::move(merge.conflicts);
  return result;
}

}  // namespace ruvo_review
