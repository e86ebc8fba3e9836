/*
 * Writes an array of tags as a new list, either a workbook or delimited text, and holds the checks
 * that come before such a write. Archive texts in another encoding go through makeListable first,
 * since the writing code takes them as UTF-8. writeTagList then tests the options and every text
 * before its first byte goes out, so a refusal there leaves the stream untouched. Delimited rows
 * are gathered in UTF-8 and encoded a chunk at a time.
 */
#include "ruvo_lists/list_writer.h"

#include <cstring>
#include <ostream>
#include <stdexcept>

#include "ruvo_lists/delimited_text.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/workbook.h"

namespace ruvo_lists {

// Converts the texts in place, or with kUtf8 only checks them. It must run once per array: a
// second pass from Windows-1252 would take each byte of a converted character for a character of
// its own. On a bad byte it throws, with the texts before it already converted.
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
                           "in Windows-1252 or ISO-8859-1, give "
                           "--archive-encoding cp1252 or latin1"
                         : ", which is no character in Windows-1252"));
    }
  }
}

void checkWritableListName(const std::string& path) {
  // Spreadsheet files of other kinds: a list written under such a name
  // would be CSV that neither a spreadsheet nor import takes for what the
  // name says.
  static const char* const kUnwritable[] = {".xls",  ".xlsm", ".xlsb",   ".xlt",
                                            ".xltx", ".xltm", ".xlam",   ".ods",
                                            ".ots",  ".fods", ".numbers"};
  // Only the end of the path counts, so "a.xlsx" is not caught by ".xls".
  for (const char* suffix : kUnwritable)
    if (hasSuffix(path, suffix))
      throw UsageError("cannot write \"" + path + "\": a list is written as " +
                       ".xlsx, .csv, .tsv or .txt, not as " + suffix +
                       " (a workbook: .xlsx)");
}

void checkListWriting(const ListWriting& writing) {
  if (writing.format == ListFormat::kXlsx) {
    if (writing.encoding != Encoding::kUtf8 || writing.bom)
      throw UsageError(
          "a workbook has no encoding to choose: give no --encoding or --bom");
    if (writing.delimiter)
      throw UsageError("a workbook has no separator: give no --delimiter");
    return;
  }
  // A mark asked for with UTF-16 passes, because writeTagList writes one for that encoding in
  // either case.
  if (writing.bom && (writing.encoding == Encoding::kCp1252 ||
                      writing.encoding == Encoding::kLatin1))
    throw UsageError(std::string("--bom writes a UTF-8 byte-order mark; a "
                                 "list in ") +
                     encodingName(writing.encoding) + " has none");
}

// The size is in bytes, not characters, and one equal to the limit is accepted. updateList applies
// the same limit to tags it merges into a list.
void refuseOverLongText(const std::string& archive, int index,
                        std::size_t field, std::size_t size) {
  if (size > OvTagMaxTextLength)
    throw DataError(archive, "index " + std::to_string(index) + ": " +
                                 kTextNames[field] + kIs[field] + " " +
                                 std::to_string(size) +
                                 " bytes long in UTF-8; a list's tag text "
                                 "holds at most " +
                                 std::to_string(OvTagMaxTextLength) +
                                 " bytes (import refuses a longer one), so "
                                 "nothing was written");
}

namespace {

// Whether the texts would read back as a blank row (see isBlankRow).
bool looksBlank(const std::string (&texts)[3]) {
  // Empty texts count as blank: "", " " and a tab together give true, while one visible character
  // in any text gives false.
  for (const std::string& text : texts)
    if (text.find_first_not_of(" \t") != std::string::npos) return false;
  return true;
}

// Refuses, before anything is written, the first text longer than a
// list's reader takes (counted in UTF-8, as the reader counts whatever the
// list's encoding), and the first character `encoding` cannot hold.
void checkWritable(OvTagArray& tags, Encoding encoding,
                   const std::string& name) {
  // UTF-8 and UTF-16 can hold every Unicode character, so for them the trial encoding is skipped
  // and the length alone is checked.
  const bool anyEncodes =
      encoding != Encoding::kUtf8 && encoding != Encoding::kUtf16Le;
  std::string scratch;
  const int count = tags.GetTagCount();
  for (int i = 0; i < count; ++i) {
    OvTag& tag = tags[i];
    const auto texts = textsOf(tag);
    for (int k = 0; k < 3; ++k) {
      const std::size_t size = std::strlen(texts[k]);
      refuseOverLongText(name, i, static_cast<std::size_t>(k), size);
      if (!anyEncodes) continue;
      scratch.clear();
      const std::size_t bad = appendEncoded(texts[k], size, encoding, scratch);
      if (bad == std::string::npos) continue;
      // Takes in the continuation bytes, whose top bits are 10, so that the message shows a whole
      // character: the euro sign, E2 82 AC, gives a length of 3.
      std::size_t length = 1;
      while (bad + length < size &&
             (static_cast<unsigned char>(texts[k][bad + length]) & 0xC0) ==
                 0x80)
        ++length;
      throw DataError(name, "index " + std::to_string(i) + ": " +
                                kTextNames[k] + kHolds[k] + " \"" +
                                std::string(texts[k] + bad, length) +
                                "\", which " + encodingName(encoding) +
                                " cannot hold; write UTF-8 (--encoding "
                                "utf-8 --bom for Excel) or --encoding "
                                "utf-16le");
    }
  }
}

}  // namespace

void writeTagList(std::ostream& out, OvTagArray& tags,
                  const ListWriting& writing, const std::string& name) {
  checkListWriting(writing);
  checkWritable(tags, writing.encoding, name);
  if (writing.format == ListFormat::kXlsx) {
    writeWorkbook(out, tags);
    return;
  }
  const char separator = writing.delimiter ? *writing.delimiter
                         : writing.format == ListFormat::kCsv ? ','
                                                              : '\t';
  std::string chunk, encoded;
  // Called between whole rows, so no character is split across two encodings. The result of
  // appendEncoded needs no look here, since checkWritable has already tried the texts.
  auto flush = [&]() {
    const std::string* bytes = &chunk;
    if (writing.encoding != Encoding::kUtf8) {
      encoded.clear();
      appendEncoded(chunk.data(), chunk.size(), writing.encoding, encoded);
      bytes = &encoded;
    }
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    chunk.clear();
  };
  // Written straight to the stream because the chunk is still to be encoded; the UTF-8 mark can go
  // through the chunk, which is then written as it is.
  if (writing.encoding == Encoding::kUtf16Le) {
    out.write("\xFF\xFE", 2);
  } else if (writing.bom) {
    chunk += "\xEF\xBB\xBF";
  }
  chunk += std::string("Model name") + separator + "DCS name" + separator +
           "Units\n";

  const int count = tags.GetTagCount();
  std::string texts[3];
  for (int i = 0; i < count; ++i) {
    OvTag& tag = tags[i];
    texts[0] = tag.GetModelName();
    texts[1] = tag.GetDCSName();
    texts[2] = tag.GetUnits();
    // When all three texts are blank, the first is quoted so that the row is not read back as a
    // blank one and its tag lost.
    appendField(chunk, texts[0], separator, looksBlank(texts));
    chunk += separator;
    appendField(chunk, texts[1], separator);
    chunk += separator;
    appendField(chunk, texts[2], separator);
    chunk += '\n';
    if (chunk.size() >= (1u << 16)) flush();
  }
  flush();
  // Stream errors are looked at once, after the last flush, since a failed stream stays failed
  // through later writes.
  if (!out) throw std::runtime_error("the write failed");
}

}  // namespace ruvo_lists
