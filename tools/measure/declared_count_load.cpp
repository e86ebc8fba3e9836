// Loads an archive of a few dozen bytes that declares COUNT tags but holds
// one (or, with "backed", an archive that holds all COUNT tags), and reports
// how the load ended and how long it took. Peak memory is measured from
// outside (declared_count.sh runs this under /usr/bin/time -v).
//
//   declared_count_load old COUNT [backed]   the loader as it was: the whole
//                                            block of COUNT tags, then the tags
//   declared_count_load new COUNT [backed]   OvTagArray::Serialize as it is
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "OvRTArchive.h"
#include "OvTagArray.h"

namespace {

std::string archiveDeclaring(int count, int held) {
  std::ostringstream out;
  OvRTArchive ar(out);
  ar.WriteString("<StartTagArray>");
  ar << 1 << count;
  for (int i = 0; i < held; ++i) {
    ar.WriteString("model");
    ar.WriteString("DCS");
    ar.WriteString("units");
  }
  if (held == count) ar.WriteString("<EndTagArray>");
  ar.Flush();
  return out.str();
}

// The earlier loader, step for step: SetTagCount(count) before any tag.
void loadAsBefore(OvTagArray& tags, OvRTArchive& ar) {
  try {
    char marker[20];
    ar.ReadString(marker, sizeof marker);
    if (std::strcmp(marker, "<StartTagArray>") != 0) throw -1;
    int version = 0;
    ar >> version;
    if (version > 1) throw -1;
    int count = 0;
    ar >> count;
    if (count < 0) throw -1;
    tags.SetTagCount(count);
    for (int i = 0; i < count; ++i) tags[i].Serialize(ar);
    ar.ReadString(marker, sizeof marker);
    if (std::strcmp(marker, "<EndTagArray>") != 0) throw -1;
  } catch (...) {
    throw -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && (argc != 4 || std::strcmp(argv[3], "backed"))) ||
      (std::strcmp(argv[1], "old") && std::strcmp(argv[1], "new"))) {
    std::fprintf(stderr, "usage: %s old|new COUNT [backed]\n", argv[0]);
    return 2;
  }
  const bool old = std::strcmp(argv[1], "old") == 0;
  const int count = static_cast<int>(std::strtol(argv[2], nullptr, 10));
  const std::string bytes = archiveDeclaring(count, argc == 4 ? count : 1);

  OvTagArray tags;
  std::istringstream in(bytes);
  OvRTArchive ar(in);
  const auto start = std::chrono::steady_clock::now();
  const char* outcome = "loaded";
  try {
    if (old)
      loadAsBefore(tags, ar);
    else
      ar >> tags;
  } catch (int) {
    outcome = "threw -1";
  }
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  std::printf("%s count=%d archive=%zu bytes: %s after %.3f s, %d tags\n",
              argv[1], count, bytes.size(), outcome, took.count(),
              tags.GetTagCount());
  return 0;
}
