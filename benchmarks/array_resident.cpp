// array_resident IN.tags: loads the archive into a tag array the plainest
// way (a file stream straight into the archive) and prints what the array
// itself keeps resident, in kB: the figure the tool's peak is judged by.
#include <sys/resource.h>

#include <cstdio>
#include <fstream>

#include "OvRTArchive.h"
#include "OvTagArray.h"

namespace {

long peakKilobytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // kB on Linux
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: array_resident IN.tags\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "array_resident: cannot open %s\n", argv[1]);
    return 1;
  }
  OvTagArray tags;
  const long before = peakKilobytes();
  try {
    OvRTArchive archive(in);
    archive >> tags;
  } catch (...) {
    std::fprintf(stderr, "array_resident: %s does not load\n", argv[1]);
    return 1;
  }
  std::printf("%d tags %ld\n", tags.GetTagCount(), peakKilobytes() - before);
  return 0;
}
