/*
 * Reads a text list of tags into an OvTagArray in two passes. The first walks the lines, lets the
 * first non-blank one settle the format for the whole list, and splits and checks the texts of
 * each tag line. The second sizes the array and fills it. A bad line throws in the first pass, so
 * no partly filled array is ever returned.
 */
#include "tag_list.h"

#include <array>
#include <cctype>
#include <climits>
#include <vector>

#include "errors.h"

namespace tagtool {

namespace {

using Fields = std::vector<std::string>;
using TagTexts = std::array<std::string, 3>;

// In the order of TagTexts: checkTexts uses one index for both.
const char* const kColumnNames[3] = {"model name", "DCS name", "units"};

Fields splitTabs(const std::string& line) {
  Fields fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // On the last field `tab` is npos, and the huge count is cut at the end of the line. Empty
    // fields are kept: "a\t\tK" gives "a", "" and "K".
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

bool isBlank(const std::string& line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

std::string lowercase(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isHeader(const Fields& fields) {
  if (fields.size() < 3) return false;
  const std::string model = lowercase(fields[0]);
  const std::string dcs = lowercase(fields[1]);
  const std::string units = lowercase(fields[2]);
  return (model == "model name" || model == "model" || model == "name") &&
         (dcs == "dcs name" || dcs == "dcs") &&
         (units == "units" || units == "unit");
}

bool isDumpLine(const std::string& line) {
  return line.compare(0, 6, "Name:\t") == 0;
}

// A line of the library's dump: "Name:", model, "DCS Name:", dcs, "Units:",
// units. A text holding a tab cannot be told from the labels, so such a
// line is refused rather than guessed at.
TagTexts dumpTexts(const Fields& fields, const std::string& where) {
  if (fields.size() != 6 || fields[0] != "Name:" || fields[2] != "DCS Name:" ||
      fields[4] != "Units:")
    throw DataError(where,
                    "not a dump line (\"Name:<TAB>model<TAB>DCS "
                    "Name:<TAB>dcs<TAB>Units:<TAB>units\")");
  return {fields[1], fields[3], fields[5]};
}

// Taken by value because trailing empty fields are dropped. "a\tb\tc\t\t" splits into five and
// passes as three; "a\tb\tc\t\td" stays at five and is refused, since its last field holds text.
TagTexts columnTexts(Fields fields, const std::string& where) {
  while (fields.size() > 3 && fields.back().empty()) fields.pop_back();
  if (fields.size() != 3)
    throw DataError(where, "has " + std::to_string(fields.size()) +
                               (fields.size() == 1 ? " column" : " columns") +
                               ", not the three of model name, DCS name and "
                               "units");
  return {fields[0], fields[1], fields[2]};
}

void checkTexts(const TagTexts& texts, const std::string& where) {
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // The setters are given c_str(), where a NUL would end the text early and lose the rest.
    if (texts[k].find('\0') != std::string::npos)
      throw DataError(
          where, std::string("the ") + kColumnNames[k] + " holds a NUL byte");
    if (texts[k].size() > kMaxTextBytes)
      throw DataError(where, std::string("the ") + kColumnNames[k] + " is " +
                                 std::to_string(texts[k].size()) +
                                 " bytes long; a tag text holds at most " +
                                 std::to_string(kMaxTextBytes));
  }
}

}  // namespace

OvTagArray readTagList(const std::string& name, const std::string& text) {
  std::vector<TagTexts> tags;
  bool formatKnown = false;
  bool dump = false;
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // Comes before the split, or the carriage return of a "\r\n" line would end up in the units.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (isBlank(line)) continue;

    const std::string where = name + ": line " + std::to_string(lineNumber);
    const Fields fields = splitTabs(line);
    if (!formatKnown) {
      // Set before the header test, so a header is recognised once at most; a later line that
      // looks the same is read as a tag.
      formatKnown = true;
      dump = isDumpLine(line);
      if (!dump && isHeader(fields)) continue;
    }
    const TagTexts texts =
        dump ? dumpTexts(fields, where) : columnTexts(fields, where);
    checkTexts(texts, where);
    // SetTagCount and the array index take an int, so the count must stay within its range for the
    // casts below.
    if (tags.size() == static_cast<std::size_t>(INT_MAX))
      throw DataError(where, "one tag more than an array can hold");
    tags.push_back(texts);
  }

  OvTagArray array;
  array.SetTagCount(static_cast<int>(tags.size()));
  for (std::size_t i = 0; i < tags.size(); ++i) {
    OvTag& tag = array[static_cast<int>(i)];
    tag.SetModelName(tags[i][0].c_str());
    tag.SetDCSName(tags[i][1].c_str());
    tag.SetUnits(tags[i][2].c_str());
  }
  return array;
}

}  // namespace tagtool
