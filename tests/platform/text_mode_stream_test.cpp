// Archives through real file streams opened with and without
// std::ios::binary. Where text mode converts line ends (Windows), every
// archive that passed through a text-mode stream is refused at the open with
// a message that names text mode; elsewhere text mode is binary mode and
// every archive loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "OvRTArchive.h"
#include "exchange_tags.h"
#include "scratch.h"

namespace {

// RUVO_TEXT_MODE_CONVERTS is set by the build: 1 for Windows targets.
constexpr bool kTextModeConverts = RUVO_TEXT_MODE_CONVERTS != 0;

TEST(TextModeStreams, ArchivesThroughTextModeAreRefusedAtTheOpen) {
  const std::string path = ruvo_test::scratchName("ruvo_text_mode.tags");
  const std::ios::openmode binary = std::ios::binary;
  const std::ios::openmode text = {};
  const struct {
    const char* name;
    std::ios::openmode store, load;
    const char* message;  // where text mode converts
  } cases[] = {
      {"binary both ways", binary, binary, nullptr},
      {"stored in text mode", text, binary,
       "archive stored in text mode: its LF bytes became CR LF (store "
       "archives through streams opened with std::ios::binary) at byte 6"},
      {"read in text mode", binary, text,
       "archive read in text mode: its CR LF bytes became LF (open the stream "
       "with std::ios::binary) at byte 5"},
      {"both in text mode", text, text,
       "archive read in text mode: the data ends at its Ctrl-Z byte (open the "
       "stream with std::ios::binary) at byte 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::ofstream out(path, c.store | std::ios::out | std::ios::trunc);
      ASSERT_TRUE(out) << "cannot create " << path;
      OvTagArray tags = ruvo_test::ExchangeTags();
      OvRTArchive archive(out);
      archive << tags;
      archive.Flush();
    }
    std::ifstream in(path, c.load | std::ios::in);
    ASSERT_TRUE(in) << "cannot open " << path;
    const bool refused = kTextModeConverts && c.message != nullptr;
    try {
      OvRTArchive archive(in);
      EXPECT_FALSE(refused) << "opened; expected: " << c.message;
      OvTagArray tags;
      archive >> tags;
      EXPECT_EQ(ruvo_test::DifferenceFromExchangeTags(tags), "");
    } catch (const OvRTArchiveError& e) {
      EXPECT_TRUE(refused) << e.what();
      if (refused) {
        EXPECT_STREQ(e.what(), c.message);
      }
    } catch (int) {
      ADD_FAILURE() << "the tag array did not load";
    }
  }
  std::remove(path.c_str());
}

}  // namespace
