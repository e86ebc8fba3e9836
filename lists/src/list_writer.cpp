#include "ruvo_lists/list_writer.h"

#include <ostream>
#include <stdexcept>

#include "ruvo_lists/delimited_text.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_texts.h"

namespace ruvo_lists {

void makeListable(const std::string& name, OvTagArray& tags, Encoding from) {
  const int count = tags.GetTagCount();
  std::string converted;
  for (int i = 0; i < count; ++i) {
    OvTag& tag = tags[i];
    const std::string texts[3] = {tag.GetModelName(), tag.GetDCSName(),
                                  tag.GetUnits()};
    for (int k = 0; k < 3; ++k) {
      const std::size_t bad = textToUtf8(texts[k], from, converted);
      if (bad == std::string::npos) {
        if (from == Encoding::kUtf8) continue;
        if (k == 0) tag.SetModelName(converted.c_str());
        if (k == 1) tag.SetDCSName(converted.c_str());
        if (k == 2) tag.SetUnits(converted.c_str());
        continue;
      }
      throw DataError(
          name, "index " + std::to_string(i) + ": " + kTextNames[k] +
                    kHolds[k] + " byte " +
                    hexByte(static_cast<unsigned char>(texts[k][bad])) +
                    (from == Encoding::kUtf8
                         ? ", which is not UTF-8; if the archive's texts are "
                           "in Windows-1252 or ISO-8859-1, give --encoding "
                           "cp1252 or latin1"
                         : ", which is no character in Windows-1252"));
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
    const bool blank = texts[0].empty() && texts[1].empty() && texts[2].empty();
    appendField(chunk, texts[0], separator, blank);
    chunk += separator;
    appendField(chunk, texts[1], separator);
    chunk += separator;
    appendField(chunk, texts[2], separator);
    chunk += '\n';
    if (chunk.size() >= (1u << 16)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  if (!out) throw std::runtime_error("the write failed");
}

}  // namespace ruvo_lists
