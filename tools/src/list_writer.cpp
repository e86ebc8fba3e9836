/*
 * Turns a tag array into comma- or tab-separated text. checkListable and writeTagList are separate
 * passes over the tags: the writer does no encoding check of its own, so the check has to be run
 * before output is begun. Rows gather in one string that goes to the stream in pieces.
 */
#include "list_writer.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "delimited_text.h"
#include "errors.h"
#include "tag_texts.h"
#include "text_encoding.h"

namespace tagtool {

namespace {}  // namespace

void checkListable(const std::string& name, OvTagArray& tags) {
  const int count = tags.GetTagCount();
  for (int i = 0; i < count; ++i) {
    const char* texts[3] = {tags[i].GetModelName(), tags[i].GetDCSName(),
                            tags[i].GetUnits()};
    for (int k = 0; k < 3; ++k) {
      const std::size_t size = std::strlen(texts[k]);
      // The result equals the size when no bad byte is found.
      const std::size_t bad = firstNonUtf8(texts[k], size);
      if (bad == size) continue;
      char byte[3];
      // Without the cast, where char is signed, the byte E9 would widen to FFFFFFE9 and be cut to
      // "FF" by the buffer.
      std::snprintf(byte, sizeof byte, "%02X",
                    static_cast<unsigned char>(texts[k][bad]));
      throw DataError(name, "index " + std::to_string(i) + ": " +
                                kTextNames[k] + kHolds[k] + " byte " + byte +
                                ", which is not UTF-8; a list holds UTF-8 "
                                "text");
    }
  }
}

void writeTagList(std::ostream& out, OvTagArray& tags, ListFormat format,
                  bool bom) {
  const char separator = format == ListFormat::kCsv ? ',' : '\t';
  std::string chunk;
  if (bom) chunk += "\xEF\xBB\xBF";
  chunk += std::string("Model name") + separator + "DCS name" + separator +
           "Units\n";

  const int count = tags.GetTagCount();
  std::string texts[3];
  for (int i = 0; i < count; ++i) {
    OvTag& tag = tags[i];
    texts[0] = tag.GetModelName();
    texts[1] = tag.GetDCSName();
    texts[2] = tag.GetUnits();
    // A tag with three empty texts becomes "",, in a CSV list rather than a bare ,, row.
    const bool blank = texts[0].empty() && texts[1].empty() && texts[2].empty();
    appendField(chunk, texts[0], separator, blank);
    chunk += separator;
    appendField(chunk, texts[1], separator);
    chunk += separator;
    appendField(chunk, texts[2], separator);
    chunk += '\n';
    // Tested after whole rows, so the string holds at most about 64 KiB and one more row.
    if (chunk.size() >= (1u << 16)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  // A failed write leaves the stream in a failed state, so one test at the end covers the earlier
  // pieces too.
  if (!out) throw std::runtime_error("the write failed");
}

}  // namespace tagtool
