// Large blocks of tags are offered the system's huge pages: on Linux the
// memory of a block of several megabytes is advised MADV_HUGEPAGE (its
// mapping's flags in /proc/self/smaps say "hg"); a small block is not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "OvTagArray.h"

namespace {

#ifdef __linux__
// The VmFlags of the mapping that holds `address`, or "" if none is found.
std::string FlagsOfMappingAt(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long long from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' &&
        line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.compare(0, 8, "VmFlags:") == 0) {
      return line.substr(8) + " ";
    }
  }
  return "";
}

TEST(HugePages, LargeBlocksOfTagsAreAdvisedSo) {
  OvTagArray large;
  large.SetTagCount(200000);  // about 20 MB
  const std::string flags = FlagsOfMappingAt(&large[100000]);
  ASSERT_NE(flags, "") << "no mapping found in /proc/self/smaps";
  EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;

  OvTagArray small;
  small.SetTagCount(100);
  EXPECT_EQ(FlagsOfMappingAt(&small[50]).find(" hg "), std::string::npos);
}
#endif  // huge pages are asked for on Linux only

TEST(HugePages, ArraysOfTagsStillComeFromEveryFormOfNew) {
  OvTag* plain = new OvTag[3];
  plain[1].SetUnits("kg");
  EXPECT_STREQ(plain[2].GetUnits(), "Unknown");
  delete[] plain;

  OvTag* nothrow = new (std::nothrow) OvTag[2];
  ASSERT_NE(nothrow, nullptr);
  delete[] nothrow;

  alignas(OvTag) unsigned char place[4 * sizeof(OvTag) + 64];
  OvTag* placed = new (place) OvTag[1];
  EXPECT_STREQ(placed[0].GetDCSName(), "Unknown");
  placed[0].~OvTag();
}

}  // namespace
