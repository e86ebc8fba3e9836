// Every input the fuzzer ever found, and the damaged counts it was built to
// catch, replayed through the ordinary build: each must load or fail exactly
// as the loader promises (fuzz/tag_array_load_check.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tag_array_load_check.h"

namespace {

TEST(FuzzCases, EveryKeptInputLoadsOrFailsAsPromised) {
  int replayed = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(RUVO_FUZZ_CASES)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(ruvo_fuzz::CheckLoads(bytes), "");
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "no cases found in " << RUVO_FUZZ_CASES;
}

}  // namespace
