// archive_exchange store FILE | load FILE
//
// Moves an archive between hosts: one host stores the exchange tags into
// FILE, another loads FILE, checks the tags and that storing them again gives
// FILE's bytes exactly. Exits 0 when all holds, 1 otherwise, 2 on misuse.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "OvRTArchive.h"
#include "exchange_tags.h"

namespace {

int Store(const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = ruvo_test::StoredExchangeTags();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << path << ": cannot write\n";
    return 1;
  }
  return 0;
}

int Load(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot open\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  OvTagArray tags;
  try {
    std::istringstream data(bytes);
    OvRTArchive archive(data);
    archive >> tags;
  } catch (const OvRTArchiveError& error) {
    std::cerr << path << ": " << error.what() << "\n";
    return 1;
  } catch (int) {
    std::cerr << path << ": the tag array did not load\n";
    return 1;
  }
  const std::string difference = ruvo_test::DifferenceFromExchangeTags(tags);
  if (!difference.empty()) {
    std::cerr << path << ": the loaded array " << difference << "\n";
    return 1;
  }
  if (ruvo_test::StoredExchangeTags() != bytes) {
    std::cerr << path << ": this host stores the same tags differently\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode == "store") return Store(argv[2]);
  if (mode == "load") return Load(argv[2]);
  std::cerr << "usage: archive_exchange store|load FILE\n";
  return 2;
}
