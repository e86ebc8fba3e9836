// OvLoadTagArray: why a stored tag array was refused and where, from the
// code Serialize runs, with the same effects on the array as Serialize.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "OvTagArrayLoad.h"
#include "archive_items.h"
#include "tag_texts.h"

namespace {

using ruvo_test::SampleTags;
using ruvo_test::TextsOf;
using Item = ruvo_test::ArchiveItem;
using ruvo_test::ArchiveOf;

// Offsets in an archive of a tag array: the 13-byte header, the start
// marker item (5 + 15 bytes), then the version and the count (5 each).
constexpr std::uint64_t kStartAt = 13;
constexpr std::uint64_t kVersionAt = 33;
constexpr std::uint64_t kCountAt = 38;
// The start marker item ends at 13 + 5 + 15 = 33, and the two integers end at 38 and 43. With a
// count of 0 the end marker takes this place instead of a tag.
constexpr std::uint64_t kFirstTagAt = 43;

// The items of a tag array with `texts` as its tags' texts, three a tag,
// but with the count, version and markers given.
std::vector<Item> arrayItems(int version, int count,
                             const std::vector<std::string>& texts,
                             const std::string& start = "<StartTagArray>",
                             const std::string& end = "<EndTagArray>") {
  // The count is stored as given, whatever texts holds. A count of 1 with six texts therefore
  // leaves the second tag where the loader expects the end marker.
  std::vector<Item> items = {start, version, count};
  for (const std::string& t : texts) items.push_back(t);
  items.push_back(end);
  return items;
}

// Five bytes precede the text itself, so "FIC-1" takes 10 bytes and an empty text still takes 5.
std::uint64_t textItemSize(const std::string& text) { return 5 + text.size(); }

// One archive and the whole report it must produce. The test also derives from loaded whether the
// throwing route, operator>>, has to fail on the same bytes.
struct LoadCase {
  const char* name;
  std::string bytes;
  bool loaded;
  std::string error;  // "" when loaded
  // Counted from the first byte of the archive's header, not from the start of the array; 0 when
  // loaded.
  std::uint64_t offset;
  // Stays 0 when the load fails before the version is read, as with a wrong start marker. A
  // version that was read and then refused is still reported, as in the row that stores 2.
  int version;  // the layout version the report gives
};

std::vector<LoadCase> LoadCases() {
  // Two tags of three texts each. The last units text is empty, so the sound archive also covers
  // an item with no text bytes.
  const std::vector<std::string> two = {"a", "FIC-1", "m3/h", "b", "T-2", ""};
  // WriteString stops at a NUL, so the NUL goes into the stored bytes.
  std::string textWithNul = ArchiveOf(arrayItems(1, 1, {"x#y", "d", "u"}));
  // Replacing one byte keeps the stored length of 3 correct, so only the content is bad. The NUL
  // lies at 43 + 5 + 1 = 49, and the report names that byte rather than the item's start at 43.
  textWithNul[textWithNul.find('#')] = '\0';
  const std::string sound = ArchiveOf(arrayItems(1, 2, two));
  // Where the end marker of a two-tag array starts.
  std::uint64_t endAt = kFirstTagAt;
  // The six items take 6 + 10 + 9 + 6 + 8 + 5 = 44 bytes, which puts the end marker at byte 87.
  for (const std::string& t : two) endAt += textItemSize(t);
  // An item refused for its kind, length or value is reported at its first byte, but a cut archive
  // at the byte where the data ran out: the count item starts at 38, and cutting it after two
  // bytes gives 40. With a count of 1 and two tags stored, the first tag takes 6 + 10 + 9 = 25
  // bytes, so the marker is missed at 68. The text found there is 1, 19, 20 or 22 bytes long, and
  // its length must not change the message.
  return {
      {"sound", sound, true, "", 0, 1},
      {"older layout version", ArchiveOf(arrayItems(0, 2, two)), true, "", 0,
       0},
      {"negative layout version", ArchiveOf(arrayItems(-3, 0, {})), true, "", 0,
       -3},
      {"wrong start marker", ArchiveOf(arrayItems(1, 0, {}, "<StartTagArrax>")),
       false,
       "the first item is not the start marker <StartTagArray> at byte 13",
       kStartAt, 0},
      {"start marker in another case",
       ArchiveOf(arrayItems(1, 0, {}, "<starttagarray>")), false,
       "the first item is not the start marker <StartTagArray> at byte 13",
       kStartAt, 0},
      // In a marker's place, any item that is not the marker is reported as
      // the marker's absence, however long or of whichever kind it is.
      {"an integer for the start marker", ArchiveOf({7, 1, 0}), false,
       "the first item is not the start marker <StartTagArray> at byte 13",
       kStartAt, 0},
      {"a text too long for the marker's buffer for the start marker",
       ArchiveOf(arrayItems(1, 0, {}, std::string(20, 'S'))), false,
       "the first item is not the start marker <StartTagArray> at byte 13",
       kStartAt, 0},
      {"newer layout version", ArchiveOf(arrayItems(2, 2, two)), false,
       "layout version 2 is newer than the newest this library reads (1) at "
       "byte 33",
       kVersionAt, 2},
      {"negative count", ArchiveOf(arrayItems(1, -1, {})), false,
       "negative tag count -1 at byte 38", kCountAt, 1},
      {"damaged item in a tag",
       ArchiveOf({"<StartTagArray>", 1, 1}) + "X" + std::string(8, 'x'), false,
       "unknown item kind 0x58 at byte 43", kFirstTagAt, 1},
      {"tag text holding a NUL", textWithNul, false,
       "stored text holds a NUL byte at byte 49", kFirstTagAt + 6, 1},
      {"tag text too long for its buffer",
       ArchiveOf(arrayItems(1, 1, {std::string(1024, 'm'), "d", "u"})), false,
       "text of 1024 bytes does not fit a buffer of 1024 bytes at byte 43",
       kFirstTagAt, 1},
      {"wrong end marker",
       ArchiveOf(arrayItems(1, 2, two, "<StartTagArray>", "<EndTagArrax>")),
       false,
       "the end marker <EndTagArray> is missing at byte " +
           std::to_string(endAt),
       endAt, 1},
      {"count below the tags stored", ArchiveOf(arrayItems(1, 1, two)), false,
       "the end marker <EndTagArray> is missing at byte " +
           std::to_string(kFirstTagAt + 6 + 10 + 9),
       kFirstTagAt + 6 + 10 + 9, 1},
      {"count one below the tags stored, then a text of 19 bytes",
       ArchiveOf(arrayItems(
           1, 1, {"a", "FIC-1", "m3/h", std::string(19, 'b'), "T-2", ""})),
       false,
       "the end marker <EndTagArray> is missing at byte " +
           std::to_string(kFirstTagAt + 6 + 10 + 9),
       kFirstTagAt + 6 + 10 + 9, 1},
      {"count one below the tags stored, then a text of 20 bytes",
       ArchiveOf(arrayItems(
           1, 1, {"a", "FIC-1", "m3/h", std::string(20, 'b'), "T-2", ""})),
       false,
       "the end marker <EndTagArray> is missing at byte " +
           std::to_string(kFirstTagAt + 6 + 10 + 9),
       kFirstTagAt + 6 + 10 + 9, 1},
      {"count one below the tags stored, then a text of 22 bytes",
       ArchiveOf(arrayItems(
           1, 1, {"a", "FIC-1", "m3/h", std::string(22, 'b'), "T-2", ""})),
       false,
       "the end marker <EndTagArray> is missing at byte " +
           std::to_string(kFirstTagAt + 6 + 10 + 9),
       kFirstTagAt + 6 + 10 + 9, 1},
      {"an integer for the end marker", ArchiveOf({"<StartTagArray>", 1, 0, 5}),
       false, "the end marker <EndTagArray> is missing at byte 43", kFirstTagAt,
       1},
      // Damage where the marker should be is the archive's to report.
      {"a damaged item for the end marker",
       ArchiveOf({"<StartTagArray>", 1, 0}) + "X" + std::string(8, 'x'), false,
       "unknown item kind 0x58 at byte 43", kFirstTagAt, 1},
      {"truncated in the count", sound.substr(0, kCountAt + 2), false,
       "end of data while reading an integer item at byte 40", kCountAt + 2, 1},
      {"truncated before the end marker", sound.substr(0, endAt), false,
       "end of data while reading the kind of the next item at byte " +
           std::to_string(endAt),
       endAt, 1},
      {"truncated in the start marker", sound.substr(0, 20), false,
       "end of data while reading a text of 15 bytes at byte 20", 20, 0},
  };
}

// Loads each row twice, through OvLoadTagArray and through operator>>, and compares the arrays
// left behind. What a refused load leaves in the array is not spelled out here, only that both
// routes leave the same.
TEST(LoadTagArray, ReportsWhyAndWhereAndActsAsSerialize) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.name);
    // Both arrays start as sharers of one block, so the effects of each load
    // on the array and on its sharers can be compared.
    const OvTagArray original = SampleTags(3, "old");
    OvTagArray reported(original), serialized(original);
    OvTagArray sharer(original);
    // Taken before either load, and through sharer because TextsOf needs a non-const array while
    // original is const.
    const std::vector<std::string> before = TextsOf(sharer);

    std::istringstream in(c.bytes);
    OvRTArchive archive(in);
    const OvTagArrayLoadReport report = OvLoadTagArray(archive, reported);
    EXPECT_EQ(report.loaded, c.loaded);
    EXPECT_EQ(report.error, c.error);
    EXPECT_EQ(report.errorOffset, c.offset);
    EXPECT_EQ(report.layoutVersion, c.version);

    // The first load has consumed its stream, so the second needs a fresh one over the same bytes.
    std::istringstream again(c.bytes);
    OvRTArchive ar(again);
    bool threw = false;
    try {
      ar >> serialized;
    } catch (int failure) {
      // This route signals a refusal by throwing the int -1. An exception of another type is not
      // caught here and fails the test.
      EXPECT_EQ(failure, -1);
      threw = true;
    }
    EXPECT_EQ(threw, !c.loaded);
    EXPECT_EQ(reported.GetTagCount(), serialized.GetTagCount());
    EXPECT_EQ(TextsOf(reported), TextsOf(serialized));
    // The sharer must still show its three "old" tags, whether the loads succeeded or not: a load
    // may not write into a block that other arrays hold.
    EXPECT_EQ(TextsOf(sharer), before);
  }
}

// The four bytes of "tail" stand for whatever follows an array in a longer stream. Loading must
// leave them unread, even if the archive has looked ahead.
TEST(LoadTagArray, LeavesTheStreamJustPastTheArray) {
  OvTagArray tags = SampleTags(2, "t");
  const std::string stored = ruvo_test::StoredBytes(tags);
  std::istringstream in(stored + "tail");
  OvTagArrayLoadReport report;
  {
    // The archive's own position is checked while it lives, the stream's only after this scope has
    // destroyed it. The report is declared outside so that it outlasts the archive.
    OvRTArchive archive(in);
    OvTagArray loaded;
    report = OvLoadTagArray(archive, loaded);
    EXPECT_EQ(TextsOf(loaded), TextsOf(tags));
    EXPECT_EQ(archive.GetPosition(), stored.size());
  }
  EXPECT_TRUE(report.loaded);
  // A stream in a failed state would give -1 here, which becomes a huge unsigned number and cannot
  // match.
  EXPECT_EQ(static_cast<std::uint64_t>(in.tellg()), stored.size());
}

// Using the wrong kind of archive comes back as a report, not as an exception. The offset is 13
// because the new archive holds just its header, and the tags passed in keep their texts.
TEST(LoadTagArray, OnAStoringArchiveReportsTheMisuse) {
  std::ostringstream out;
  OvRTArchive archive(out);
  OvTagArray tags = SampleTags(1, "kept");
  const OvTagArrayLoadReport report = OvLoadTagArray(archive, tags);
  EXPECT_FALSE(report.loaded);
  EXPECT_EQ(report.error, "load call on a storing archive at byte 13");
  EXPECT_EQ(report.errorOffset, 13u);
  EXPECT_STREQ(tags[0].GetModelName(), "kept0.model");
}

// Works through the item sizes in both directions: 13 for the header, 5 + 3 = 8 more for "abc"
// gives 21, and 5 for the integer gives 26. Flushing adds nothing to the position.
TEST(ArchivePosition, CountsItemsFromTheFirstByteOfTheHeader) {
  std::ostringstream out;
  OvRTArchive store(out);
  EXPECT_EQ(store.GetPosition(), 13u);
  store.WriteString("abc");
  EXPECT_EQ(store.GetPosition(), 21u);
  store << 5;
  EXPECT_EQ(store.GetPosition(), 26u);
  store.Flush();
  EXPECT_EQ(store.GetPosition(), 26u);

  std::istringstream in(out.str());
  OvRTArchive load(in);
  EXPECT_EQ(load.GetPosition(), 13u);
  char buffer[8];
  load.ReadString(buffer, sizeof buffer);
  EXPECT_EQ(load.GetPosition(), 21u);
  int value = 0;
  // The next item is an integer, so asking for a text is refused. The position must stay at 21 so
  // that the same item can then be loaded as what it is.
  EXPECT_THROW(load.ReadString(buffer, sizeof buffer), OvRTArchiveError);
  EXPECT_EQ(load.GetPosition(), 21u) << "a refused load moved on";
  load >> value;
  EXPECT_EQ(load.GetPosition(), 26u);
}

}  // namespace
