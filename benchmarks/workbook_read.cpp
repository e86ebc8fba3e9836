// Reads a workbook's sheet as the tool's import would, for
// benchmarks/workbook_import.py: every row after the first (the header)
// becomes a tag of its first three cells, in an OvTagArray. Prints the
// rows and tags read, or with --dump each row as "number<TAB>cell<TAB>...";
// with --rows-only it makes no tags (what the tags cost is the difference).
//
//   workbook_read [--dump | --rows-only] [--sheet NAME] FILE
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "OvTagArray.h"
#include "ruvo_lists/workbook.h"

int main(int argc, char** argv) {
  bool dump = false, rowsOnly = false;
  std::string sheet, path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump") == 0) {
      dump = true;
    } else if (std::strcmp(argv[i], "--rows-only") == 0) {
      rowsOnly = true;
    } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
      sheet = argv[++i];
    } else {
      path = argv[i];
    }
  }
  if (path.empty()) {
    std::cerr
        << "usage: workbook_read [--dump | --rows-only] [--sheet NAME] FILE\n";
    return 2;
  }
  try {
    // Read into one string of the file's size, as the tool reads a file.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error(path + ": cannot be opened");
    std::string content(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));

    // Tags are gathered as import does: a block grown by doubling.
    OvTagArray tags;
    std::size_t rows = 0;
    int count = 0;
    ruvo_lists::readWorkbook(path, content, ruvo_lists::workbookKindOf(content),
                             sheet, [&](ruvo_lists::SheetRow& row) {
                               if (dump) {
                                 std::cout << row.number;
                                 for (const std::string& cell : row.cells)
                                   std::cout << '\t' << cell;
                                 std::cout << '\n';
                               }
                               if (rows++ == 0 || rowsOnly) return;
                               if (count == tags.GetTagCount()) {
                                 OvTagArray grown;
                                 grown.SetTagCount(count ? count * 2 : 1024);
                                 for (int i = 0; i < count; ++i)
                                   grown[i] = tags[i];
                                 tags = grown;
                               }
                               OvTag& tag = tags[count++];
                               row.cells.resize(3);
                               tag.SetModelName(row.cells[0].c_str());
                               tag.SetDCSName(row.cells[1].c_str());
                               tag.SetUnits(row.cells[2].c_str());
                             });
    if (!dump) std::printf("%zu rows, %d tags\n", rows, count);
  } catch (const std::exception& error) {
    std::cerr << "workbook_read: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
