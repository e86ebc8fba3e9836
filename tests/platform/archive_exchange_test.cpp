// Archives move between hosts unchanged: every host stores the exchange tags
// as the bytes kept in data/exchange.tags (made on Linux x86-64), and loads
// those bytes back to the same tags. Run on each host, these tests tie every
// host's archives to one another.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "OvRTArchive.h"
#include "exchange_tags.h"

namespace {

std::string KeptArchive() {
  std::ifstream in(RUVO_EXCHANGE_ARCHIVE, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << RUVO_EXCHANGE_ARCHIVE;
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

TEST(ArchiveExchange, StoresTheKeptBytes) {
  const std::string kept = KeptArchive();
  ASSERT_FALSE(kept.empty());
  const std::string stored = ruvo_test::StoredExchangeTags();
  ASSERT_EQ(stored.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i)
    ASSERT_EQ(stored[i], kept[i]) << "first difference at byte " << i;
}

TEST(ArchiveExchange, LoadsTheKeptBytes) {
  std::istringstream in(KeptArchive());
  OvRTArchive archive(in);
  OvTagArray tags;
  ASSERT_NO_THROW(archive >> tags);
  EXPECT_EQ(ruvo_test::DifferenceFromExchangeTags(tags), "");
}

}  // namespace
