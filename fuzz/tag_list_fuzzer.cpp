// libFuzzer target for reading tag lists: any bytes are either refused with
// a DataError or read; what is read, written as a list and read again, must
// give the same tags. The first byte chooses the format and the encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/list_writer.h"
#include "ruvo_lists/tag_list.h"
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
  if (size == 0) return 0;
  const ListFormat format = data[0] & 1 ? ListFormat::kCsv : ListFormat::kTsv;
  const Encoding encoding = (data[0] >> 1) % 3 == 0   ? Encoding::kUtf8
                            : (data[0] >> 1) % 3 == 1 ? Encoding::kCp1252
                                                      : Encoding::kLatin1;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  TagList first;
  try {
    first = readTagList("fuzz", std::move(bytes), format, encoding, true);
  } catch (const DataError&) {
    return 0;
  }
  if (first.lines.size() != static_cast<std::size_t>(first.tags.GetTagCount()))
    std::abort();

  // Every text read is UTF-8, so it can be written, and must read back.
  makeListable("fuzz", first.tags, Encoding::kUtf8);
  std::ostringstream out;
  writeTagList(out, first.tags, format, (data[0] & 8) != 0);
  TagList second =
      readTagList("again", out.str(), format, Encoding::kUtf8, false);
  if (!sameTexts(first.tags, second.tags)) std::abort();
  return 0;
}
