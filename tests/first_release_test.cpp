// Archives stored by the first release (8-byte header) load with today's
// library to the very tags that release stored. The files and the program
// that made them are in first_release/ (see make_fixtures.sh there).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "OvTagArrayLoad.h"
#include "first_release_tags.h"
#include "tag_texts.h"

namespace {

std::string FixtureBytes(const char* file) {
  std::ifstream in(std::string(RUVO_FIRST_RELEASE_DIR "/") + file,
                   std::ios::binary);
  EXPECT_TRUE(in) << file;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FirstReleaseArchives, LoadToTheTagsStored) {
  for (const first_release::Fixture& fixture : first_release::Fixtures()) {
    SCOPED_TRACE(fixture.file);
    const std::string bytes = FixtureBytes(fixture.file);
    ASSERT_EQ(bytes.compare(0, 8, std::string("RVTA\x01\0\0\0", 8)), 0);
    OvTagArray expected = first_release::ArrayOf(fixture.tags);

    std::istringstream in(bytes);
    OvRTArchive archive(in);
    OvTagArray loaded;
    const OvTagArrayLoadReport report = OvLoadTagArray(archive, loaded);
    EXPECT_TRUE(report.loaded) << report.error;
    EXPECT_EQ(report.layoutVersion, 1);
    EXPECT_EQ(archive.GetPosition(), bytes.size());
    EXPECT_EQ(ruvo_test::TextsOf(loaded), ruvo_test::TextsOf(expected));

    // Serialize takes the same road.
    std::istringstream again(bytes);
    OvRTArchive ar(again);
    OvTagArray serialized;
    ar >> serialized;
    EXPECT_EQ(ruvo_test::TextsOf(serialized), ruvo_test::TextsOf(expected));
  }
}

// Stored again, the tags get today's header and the same items after it.
TEST(FirstReleaseArchives, StoreAgainWithTodaysHeaderAndTheSameItems) {
  for (const first_release::Fixture& fixture : first_release::Fixtures()) {
    SCOPED_TRACE(fixture.file);
    const std::string bytes = FixtureBytes(fixture.file);
    OvTagArray tags = first_release::ArrayOf(fixture.tags);
    const std::string stored = ruvo_test::StoredBytes(tags);
    EXPECT_EQ(stored.compare(0, 9, "\x89RVTA\r\n\x1A\n"), 0);
    EXPECT_EQ(stored.substr(13), bytes.substr(8));
  }
}

// Faults in such an archive are reported at offsets from its first byte.
TEST(FirstReleaseArchives, FaultsAreReportedAtTheirByte) {
  const std::string bytes = FixtureBytes("texts.tags");
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"cut in the first tag", bytes.substr(0, 50),
       "end of data while reading a text of 9 bytes at byte 50"},
      {"no end marker", bytes.substr(0, bytes.size() - 18),
       "end of data while reading the kind of the next item at byte " +
           std::to_string(bytes.size() - 18)},
      {"a newer layout", bytes.substr(0, 29) + "\x02" + bytes.substr(30),
       "layout version 2 is newer than the newest this library reads (1) at "
       "byte 28"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    OvRTArchive archive(in);
    OvTagArray loaded;
    EXPECT_EQ(OvLoadTagArray(archive, loaded).error, c.error);
  }
}

}  // namespace
