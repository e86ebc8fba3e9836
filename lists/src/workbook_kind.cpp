// What a file is, from its first bytes and its ZIP directory: known in every
// build, so that a build reading no workbooks still says what it was given.
#include <cstdint>
#include <cstring>

#include "ruvo_lists/workbook.h"

namespace ruvo_lists {

namespace {

constexpr char kOdsMime[] = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::size_t kMaxNamesLooked = 4096;

std::uint32_t little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 |
            static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

bool holds(const std::string& bytes, std::size_t at, const char* text) {
  const std::size_t size = std::strlen(text);
  return at <= bytes.size() && bytes.size() - at >= size &&
         bytes.compare(at, size, text) == 0;
}

bool isWorkbookPart(const std::string& bytes, std::size_t at,
                    std::size_t size) {
  return size == 15 && holds(bytes, at, "xl/workbook.xml");
}

// Looks for xl/workbook.xml among the names of the central directory, found
// through the end record in the last 64 KiB.
bool directoryNamesWorkbook(const std::string& bytes) {
  if (bytes.size() < 22) return false;
  const std::size_t lowest =
      bytes.size() > 22 + 65535 ? bytes.size() - 22 - 65535 : 0;
  for (std::size_t end = bytes.size() - 22 + 1; end-- > lowest;) {
    if (!holds(bytes, end, "PK\x05\x06")) continue;
    std::size_t at = little(bytes, end + 16, 4);
    const std::size_t count = little(bytes, end + 10, 2);
    for (std::size_t i = 0; i < count && i < kMaxNamesLooked; ++i) {
      if (at > bytes.size() || bytes.size() - at < 46 ||
          !holds(bytes, at, "PK\x01\x02"))
        break;
      const std::size_t nameSize = little(bytes, at + 28, 2);
      if (bytes.size() - at - 46 < nameSize) break;
      if (isWorkbookPart(bytes, at + 46, nameSize)) return true;
      at +=
          46 + nameSize + little(bytes, at + 30, 2) + little(bytes, at + 32, 2);
    }
    return false;
  }
  return false;
}

// The same through the local headers from the start, for an archive whose
// end is cut off: each header gives the size of the data that follows it.
bool localNamesWorkbook(const std::string& bytes) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < kMaxNamesLooked; ++i) {
    if (bytes.size() - at < 30 || !holds(bytes, at, "PK\x03\x04")) break;
    const std::size_t nameSize = little(bytes, at + 26, 2);
    if (isWorkbookPart(bytes, at + 30, nameSize)) return true;
    if (little(bytes, at + 6, 2) & 0x08) break;  // sizes follow the data
    at += 30 + nameSize + little(bytes, at + 28, 2) + little(bytes, at + 18, 4);
    if (at > bytes.size()) break;
  }
  return false;
}

}  // namespace

WorkbookKind workbookKindOf(const std::string& bytes) {
  if (holds(bytes, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
    return WorkbookKind::kXls;
  if (!holds(bytes, 0, "PK\x03\x04") || bytes.size() < 30)
    return WorkbookKind::kNone;
  // An OpenDocument file starts with its media type, stored uncompressed.
  const std::size_t nameSize = little(bytes, 26, 2);
  const std::size_t data = 30 + nameSize + little(bytes, 28, 2);
  if (nameSize == 8 && holds(bytes, 30, "mimetype") &&
      holds(bytes, data, kOdsMime) &&
      little(bytes, 18, 4) == sizeof kOdsMime - 1)
    return WorkbookKind::kOds;
  if (directoryNamesWorkbook(bytes) || localNamesWorkbook(bytes))
    return WorkbookKind::kXlsx;
  return WorkbookKind::kNone;
}

const char* workbookKindName(WorkbookKind kind) {
  switch (kind) {
    case WorkbookKind::kXlsx:
      return "an Excel workbook (.xlsx)";
    case WorkbookKind::kOds:
      return "an OpenDocument spreadsheet (.ods)";
    case WorkbookKind::kXls:
      return "an old binary Excel workbook (.xls)";
    case WorkbookKind::kNone:
      break;
  }
  return "not a workbook";
}

}  // namespace ruvo_lists
