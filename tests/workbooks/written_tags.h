// The tags the workbook writing tests write: texts a spreadsheet would
// turn into something else if they were not written as strings, and texts
// with characters a sheet must keep.
#ifndef RUVO_TESTS_WORKBOOKS_WRITTEN_TAGS_H
#define RUVO_TESTS_WORKBOOKS_WRITTEN_TAGS_H

#include <sstream>
#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/workbook.h"

inline const std::vector<std::vector<std::string>> kTags = {
    {"TI-101", "1E5", "°C"},   {"00123", "0.50", "m³/h"},
    {"=1+2", "TRUE", "µS/cm"}, {" spaced ", "tab\there", "line\nbreak"},
    {"FI-102", "", "%"},       {"quote \"q\", comma", "bell\x07", "_x000D_"},
};

inline OvTagArray makeTags() {
  OvTagArray tags;
  tags.SetTagCount(static_cast<int>(kTags.size()));
  for (std::size_t i = 0; i < kTags.size(); ++i) {
    tags[static_cast<int>(i)].SetModelName(kTags[i][0].c_str());
    tags[static_cast<int>(i)].SetDCSName(kTags[i][1].c_str());
    tags[static_cast<int>(i)].SetUnits(kTags[i][2].c_str());
  }
  return tags;
}

inline std::string written() {
  OvTagArray tags = makeTags();
  std::ostringstream out;
  ruvo_lists::writeWorkbook(out, tags);
  return out.str();
}

#endif  // RUVO_TESTS_WORKBOOKS_WRITTEN_TAGS_H
