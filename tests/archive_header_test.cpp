// Which bytes start an archive: the headers a loading archive reads (today's
// signature, and the first release's 8-byte header), and the one rule,
// OvRTArchive::StartsAsArchive, by which other code tells an archive from
// other files, in agreement with the loading archive.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "OvRTArchive.h"

namespace {

const std::string kSignature("\x89RVTA\r\n\x1A\n", 9);
const std::string kVersion1("\x01\x00\x00\x00", 4);
const std::string kFirstRelease = "RVTA" + kVersion1;
// A text item "hi", then the integer 7.
const std::string kItems("S\x02\x00\x00\x00hiI\x07\x00\x00\x00", 12);

// What the loading archive's constructor says of `bytes`: "" when it opens.
std::string OpenError(const std::string& bytes) {
  std::istringstream in(bytes);
  try {
    OvRTArchive archive(in);
  } catch (const OvRTArchiveError& e) {
    return e.what();
  }
  return "";
}

TEST(ArchiveHeader, TheFirstReleasesHeaderLoadsWithItsItemsAtByte8) {
  std::istringstream in(kFirstRelease + kItems);
  OvRTArchive archive(in);
  EXPECT_EQ(archive.GetPosition(), 8u);
  char text[8];
  EXPECT_STREQ(archive.ReadString(text, sizeof text), "hi");
  EXPECT_EQ(archive.GetPosition(), 15u);
  int value = 0;
  archive >> value;
  EXPECT_EQ(value, 7);
  // Offsets in messages count from the header's first byte there too.
  try {
    archive >> value;
    ADD_FAILURE() << "read past the end";
  } catch (const OvRTArchiveError& e) {
    EXPECT_STREQ(e.what(),
                 "end of data while reading the kind of the next item at "
                 "byte 20");
  }
}

TEST(ArchiveHeader, NewArchivesGetTodaysSignature) {
  std::ostringstream out;
  { OvRTArchive archive(out); }
  EXPECT_EQ(out.str(), kSignature + kVersion1);
}

TEST(ArchiveHeader, StartsAsArchiveAgreesWithTheLoader) {
  const std::string kBadMagic = "not an archive (bad magic) at byte 0";
  const std::string kCutShort = "end of data while reading the archive header";
  const struct {
    const char* name;
    std::string bytes;
    bool archive;
    std::string error;  // the loader's, without " at byte N"; "" opens
  } cases[] = {
      {"today's header", kSignature + kVersion1 + kItems, true, ""},
      {"the first release's header", kFirstRelease + kItems, true, ""},
      {"the first release's header alone", kFirstRelease, true, ""},
      {"today's header with another version",
       kSignature + std::string("\x02\0\0\0", 4), true,
       "unsupported archive format version 2"},
      {"today's header cut after the name", kSignature.substr(0, 5), true,
       kCutShort},
      {"today's header as text mode stores it",
       "\x89RVTA\r\r\n\x1A\r\n" + kVersion1, true,
       "archive stored in text mode"},
      {"today's header with its high bit lost",
       "\x09" + kSignature.substr(1) + kVersion1, true,
       "archive copied in text mode"},
      {"the high bit lost and read in text mode",
       "\x09RVTA\n\x1A\n" + kVersion1, true, "archive copied in text mode"},
      // Too few bytes to tell: the loader, told it is an archive, says the
      // header ends early.
      {"empty", "", false, kCutShort},
      {"the signature's first four bytes", kSignature.substr(0, 4), false,
       kCutShort},
      {"the first release's header cut short", kFirstRelease.substr(0, 7),
       false, kCutShort},
      {"the bare name", "RVTA", false, kCutShort},
      // A list may start so.
      {"the bare name in a list", "RVTA-101\tTI-101.PV\tdegC\n", false,
       kBadMagic},
      {"a tab, then the name in a list", "\tRVTA-101\tdegC\n", false,
       kBadMagic},
      {"another byte before the name and a line end", "XRVTA\r\n", false,
       kBadMagic},
      {"the bare name with another version", "RVTA\x02" + std::string(3, '\0'),
       false, kBadMagic},
      {"the bare name with version 1 in another byte order",
       "RVTA" + std::string(3, '\0') + "\x01", false, kBadMagic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvRTArchive::StartsAsArchive(c.bytes.data(), c.bytes.size()),
              c.archive);
    const std::string error = OpenError(c.bytes);
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    }
    // Never "bad magic" for what the rule calls an archive.
    if (c.archive) {
      EXPECT_EQ(error.find("bad magic"), std::string::npos);
    }
  }
  EXPECT_FALSE(OvRTArchive::StartsAsArchive(nullptr, 0));
}

}  // namespace
