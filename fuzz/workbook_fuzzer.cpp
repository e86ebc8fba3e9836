// libFuzzer target for reading workbooks: any bytes are either refused with
// a DataError or read into rows that keep the reader's promises (rows in
// order, within the sheet, no empty cells at the end). The first byte
// chooses what the rest is: a whole workbook (the fixtures), or the XML of
// a sheet or of an OpenDocument content.xml, put in a ZIP here so that the
// fuzzer reaches the XML without forging ZIP checksums.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/workbook.h"
#include "zip_maker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace ruvo_lists;
  if (size < 1) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string bytes;
  switch (data[0] % 3) {
    case 0:
      bytes = std::move(rest);
      break;
    case 1:
      bytes = makeXlsx(rest,
                       "<sst><si><t>a</t></si><si><r><t>b</t></r></si>"
                       "</sst>");
      break;
    default:
      bytes =
          makeZip({{"mimetype",
                    "application/vnd.oasis.opendocument.spreadsheet", 1, true},
                   {"content.xml", rest}});
      break;
  }
  const std::string sheet = data[0] & 0x80 ? "Notes" : "";
  std::size_t last = 0;
  try {
    readWorkbook(
        "fuzz", bytes, workbookKindOf(bytes), sheet, [&](SheetRow& row) {
          if (row.number <= last || row.number > 1048576 || row.cells.empty() ||
              row.cells.size() > 16384 || row.cells.back().empty())
            std::abort();
          last = row.number;
        });
  } catch (const DataError&) {
  }
  return 0;
}
