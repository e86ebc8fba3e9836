// The C++ side of the Python module's exchange tests: stores tags given on
// the command line, or loads an archive and prints its text dump, with
// nothing but the library.
//
//   ruvo_archive_peer store OUT [MODEL DCS UNITS]...
//   ruvo_archive_peer dump IN
#include <cstring>
#include <fstream>
#include <iostream>

#include "OvRTArchive.h"
#include "OvTagArray.h"

namespace {

int store(const char* path, int count, char** texts) {
  OvTagArray tags;
  tags.SetTagCount(count);
  for (int i = 0; i < count; ++i) {
    tags[i].SetModelName(texts[3 * i]);
    tags[i].SetDCSName(texts[3 * i + 1]);
    tags[i].SetUnits(texts[3 * i + 2]);
  }
  std::ofstream file(path, std::ios::binary);
  OvRTArchive archive(file);
  archive << tags;
  archive.Flush();
  return 0;
}

int dump(const char* path) {
  std::ifstream file(path, std::ios::binary);
  OvRTArchive archive(file);
  OvTagArray tags;
  try {
    archive >> tags;
  } catch (int) {
    std::cerr << archive.GetLastError() << "\n";
    return 1;
  }
  std::cout << tags;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 3 && std::strcmp(argv[1], "store") == 0 && (argc - 3) % 3 == 0)
      return store(argv[2], (argc - 3) / 3, argv + 3);
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return dump(argv[2]);
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::cerr << "usage: ruvo_archive_peer store OUT [MODEL DCS UNITS]... | "
               "dump IN\n";
  return 2;
}
