// Tag sources written out in a test: one {model, DCS, units} a tag.
#ifndef RUVO_TESTS_REVIEW_TAG_SOURCES_H
#define RUVO_TESTS_REVIEW_TAG_SOURCES_H

#include <array>
#include <string>
#include <vector>

#include "ruvo_lists/tag_source.h"
#include "ruvo_review/record_merge.h"

using TagRows = std::vector<std::array<std::string, 3>>;

inline ruvo_lists::TagSource sourceOf(const std::string& name,
                                      const TagRows& rows) {
  ruvo_lists::TagSource source;
  source.name = name;
  // The tags must exist before the loop can index them.
  source.tags.SetTagCount(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    OvTag& tag = source.tags[static_cast<int>(i)];
    // c_str() is read up to the first zero byte, so a text with one inside would be cut there.
    tag.SetModelName(rows[i][0].c_str());
    tag.SetDCSName(rows[i][1].c_str());
    tag.SetUnits(rows[i][2].c_str());
  }
  return source;
}

inline TagRows rowsOf(OvTagArray& tags) {
  TagRows rows;
  for (int i = 0; i < tags.GetTagCount(); ++i)
    rows.push_back(
        {tags[i].GetModelName(), tags[i].GetDCSName(), tags[i].GetUnits()});
  return rows;
}

// The first three fields of each record: a table of tags' texts.
inline TagRows rowsOf(const ruvo_review::RecordTable& table) {
  TagRows rows;
  for (std::size_t i = 0; i < table.size(); ++i)
    rows.push_back({std::string(table.cell(i, 0)),
                    std::string(table.cell(i, 1)),
                    std::string(table.cell(i, 2))});
  return rows;
}

#endif  // RUVO_TESTS_REVIEW_TAG_SOURCES_H
