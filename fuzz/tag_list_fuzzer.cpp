// libFuzzer target for reading tag lists: any bytes are either refused with
// a DataError or read; what is read, written as a list and read again, must
// give the same tags. The first two bytes choose the reading options (the
// format, the encoding, the separator, the header, rows to skip and the
// columns) and the list written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "OvTagArray.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_rows.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_list.h"
#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"

namespace {

bool sameTexts(OvTagArray& a, OvTagArray& b) {
  if (a.GetTagCount() != b.GetTagCount()) return false;
  for (int i = 0; i < a.GetTagCount(); ++i)
    if (std::strcmp(a[i].GetModelName(), b[i].GetModelName()) != 0 ||
        std::strcmp(a[i].GetDCSName(), b[i].GetDCSName()) != 0 ||
        std::strcmp(a[i].GetUnits(), b[i].GetUnits()) != 0)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace ruvo_lists;
  if (size < 2) return 0;
  static const Encoding kEncodings[] = {Encoding::kUtf8, Encoding::kCp1252,
                                        Encoding::kLatin1, Encoding::kUtf16Le};
  static const char kSeparators[] = {0, ',', ';', '|', '\t'};
  static const std::vector<std::string> kColumns[] = {
      {},
      {"1", "2", "3"},
      {"C", "A", "B"},
      {"units", "Model name", "2"},
      {"B", "B", "A"}};
  ListOptions options;
  options.format = data[0] & 1 ? ListFormat::kCsv : ListFormat::kTsv;
  options.encoding = kEncodings[(data[0] >> 1) % 4];
  if (const char separator = kSeparators[(data[0] >> 3) % 5])
    options.delimiter = separator;
  options.header = (data[1] & 1) == 0;
  options.skipRows = (data[1] >> 1) % 4;
  options.columns = kColumns[(data[1] >> 3) % 5];
  if (!options.header && options.columns.size() == 3 &&
      options.columns[1] == "Model name")
    options.columns.clear();  // names need a header

  ListWriting writing;
  writing.format = *options.format;
  writing.encoding = kEncodings[(data[0] >> 6) % 4];
  writing.bom = writing.encoding == Encoding::kUtf8 && (data[1] & 0x80);
  writing.delimiter = options.delimiter;

  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string original = bytes;
  TagList first;
  try {
    first = readTagList("fuzz", std::move(bytes), options, true);
  } catch (const DataError&) {
    return 0;
  }
  if (first.lines.size() != static_cast<std::size_t>(first.tags.GetTagCount()))
    std::abort();

  // Read as rows, the list holds the same tags, and written back whole it
  // is the same bytes (a UTF-8 list, which is not converted).
  const ListRows rows = ListRows::read("fuzz", std::string(original), options);
  const std::vector<std::size_t> tagRows = rows.tagRows();
  if (tagRows.size() != first.lines.size()) std::abort();
  std::string scratch;
  for (std::size_t i = 0; i < tagRows.size(); ++i) {
    const auto texts = textsOf(first.tags[static_cast<int>(i)]);
    for (std::size_t k = 0; k < 3; ++k)
      if (rows.tagColumns()[k] != ListRows::kNoColumn &&
          rows.text(tagRows[i], rows.tagColumns()[k], scratch) != texts[k])
        std::abort();
  }
  if (rows.form().encoding == Encoding::kUtf8) {
    ListRowsWriter writer(rows);
    for (std::size_t r = 0; r < rows.rowCount(); ++r) writer.keep(r);
    std::ostringstream kept;
    writer.finish(kept);
    if (kept.str() != original) std::abort();
  }

  // Every text read is UTF-8, so it can be written, and must read back,
  // unless the encoding written cannot hold one of its characters.
  makeListable("fuzz", first.tags, Encoding::kUtf8);
  std::ostringstream out;
  try {
    writeTagList(out, first.tags, writing, "fuzz");
  } catch (const DataError&) {
    if (writing.encoding == Encoding::kUtf8 ||
        writing.encoding == Encoding::kUtf16Le)
      std::abort();
    return 0;
  }
  ListOptions again;
  again.format = writing.format;
  again.encoding = writing.encoding;
  again.delimiter = writing.delimiter;
  TagList second = readTagList("again", out.str(), again, false);
  if (!sameTexts(first.tags, second.tags)) std::abort();
  return 0;
}
