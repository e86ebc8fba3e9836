// ruvo_fixture_archive OUT.tags: stores the benchmarks' fixed-seed million
// tags as an archive file, so that scripts can measure the tool and the
// Python module on the very data the benchmarks use.
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "OvRTArchive.h"
#include "fixture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ruvo_fixture_archive OUT.tags\n");
    return 2;
  }
  try {
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot open it");
    {
      OvRTArchive archive(out);
      try {
        archive << bench::Tags();
        archive.Flush();
      } catch (int) {
        // The array reports a failed store as a bare -1.
        throw std::runtime_error(archive.GetLastError());
      }
    }
    out.close();
    if (!out) throw std::runtime_error("the write failed");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "ruvo_fixture_archive: %s: %s\n", argv[1],
                 failure.what());
    return 1;
  }
  return 0;
}
