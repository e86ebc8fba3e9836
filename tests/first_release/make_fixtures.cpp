// make_fixtures DIR: stores each array of first_release_tags.h as an
// archive file in DIR. Built against the first release by make_fixtures.sh.
#include <cstdio>
#include <fstream>
#include <string>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "first_release_tags.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fixtures DIR\n");
    return 2;
  }
  for (const first_release::Fixture& fixture : first_release::Fixtures()) {
    const std::string path = std::string(argv[1]) + "/" + fixture.file;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    OvTagArray tags = first_release::ArrayOf(fixture.tags);
    try {
      OvRTArchive archive(out);
      archive << tags;
      archive.Flush();
    } catch (...) {
      std::fprintf(stderr, "make_fixtures: cannot store %s\n", path.c_str());
      return 1;
    }
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_fixtures: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
