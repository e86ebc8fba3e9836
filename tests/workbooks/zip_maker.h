// Small ZIP archives made in memory for the workbook tests, byte by byte,
// so that a test can also make what no honest writer makes: sizes that lie,
// names that reach outside, entries that inflate a thousandfold.
#ifndef RUVO_TESTS_WORKBOOKS_ZIP_MAKER_H
#define RUVO_TESTS_WORKBOOKS_ZIP_MAKER_H

#include <cstdint>
#include <string>
#include <vector>

struct ZipItem {
  std::string name;
  std::string text;  // the content, `repeat` times over
  std::uint64_t repeat = 1;
  bool stored = false;            // uncompressed (an OpenDocument "mimetype")
  std::uint64_t claimedSize = 0;  // the size it claims, when not 0
};

// The archive holding `items` in order.
std::string makeZip(const std::vector<ZipItem>& items);

// A workbook of one sheet "Sheet1" whose worksheet part is `sheetXml`, with
// `sharedStrings` as its shared strings part when not empty.
std::string makeXlsx(const std::string& sheetXml,
                     const std::string& sharedStrings = "");

// An OpenDocument spreadsheet whose content.xml body (inside
// <office:spreadsheet>) is `tables`.
std::string makeOds(const std::string& tables);

#endif  // RUVO_TESTS_WORKBOOKS_ZIP_MAKER_H
