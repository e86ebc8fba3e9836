/*
 * Checks how OvTagArray and OvTag are stored to and loaded from an OvRTArchive. An array is
 * written as a start marker, a version, a count, three texts a tag and an end marker. StoredBytes
 * gives the bytes of a stored array and ArchiveOf builds unusual archives item by item; load reads
 * them back and turns a thrown -1 into false. The tests compare printed lines of the tags to see
 * whether a failed load left the old tags or the part it read, and that arrays sharing the old
 * tags keep them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "archive_items.h"
#include "tag_texts.h"
#include "unsized_stream.h"

namespace {

using ruvo_test::SampleTags;
using ruvo_test::StoredBytes;

using Item = ruvo_test::ArchiveItem;
using ruvo_test::ArchiveOf;

// The archive's signature and format version come before the first item.
constexpr std::size_t kHeaderSize = 13;

// Loads `bytes` into `tags`; true when Serialize succeeded, false when it
// threw -1. Anything else thrown fails the test.
bool load(OvTagArray& tags, const std::string& bytes, bool sized = true) {
  std::istringstream sizedIn(bytes);
  ruvo_test::UnsizedStream unsizedIn(bytes);
  // The cast gives both arms of the conditional the type std::istream&; without it they would be
  // two different stream classes with no common type.
  OvRTArchive ar(sized ? static_cast<std::istream&>(sizedIn) : unsizedIn);
  try {
    ar >> tags;
    return true;
  } catch (int failure) {
    EXPECT_EQ(failure, -1);
    return false;
  }
}

std::vector<std::string> linesOf(OvTagArray& tags) {
  std::vector<std::string> lines;
  for (int i = 0; i < tags.GetTagCount(); ++i) {
    std::ostringstream os;
    tags[i].print(os, 10);
    lines.push_back(os.str());
  }
  return lines;
}

TEST(Serialize, EmptyArrayIsExactlyFourItems) {
  OvTagArray empty;
  EXPECT_EQ(StoredBytes(empty), ArchiveOf({std::string("<StartTagArray>"), 1, 0,
                                           std::string("<EndTagArray>")}));
  // Starts with two tags, so the load must remove them and not merely add none.
  OvTagArray loaded = SampleTags(2, "old");
  EXPECT_TRUE(load(loaded, StoredBytes(empty)));
  EXPECT_EQ(loaded.GetTagCount(), 0);
}

TEST(Serialize, ItemsComeInTheirOrderAndKinds) {
  OvTagArray tags = SampleTags(2, "t");
  // An empty text is stored as an item too; leaving it out would shift the texts that follow.
  tags[1].SetUnits("");
  std::istringstream in(StoredBytes(tags));
  OvRTArchive ar(in);
  char text[64];
  int value = 0;
  EXPECT_STREQ(ar.ReadString(text, sizeof text), "<StartTagArray>");
  ar >> value;
  EXPECT_EQ(value, 1);
  ar >> value;
  EXPECT_EQ(value, 2);
  for (const char* expected :
       {"t0.model", "FIC-t0.PV", "m3/h", "t1.model", "FIC-t1.PV", ""})
    EXPECT_STREQ(ar.ReadString(text, sizeof text), expected);
  EXPECT_STREQ(ar.ReadString(text, sizeof text), "<EndTagArray>");
  EXPECT_THROW(ar.ReadString(text, sizeof text), OvRTArchiveError);
}

TEST(Serialize, RoundTripKeepsEveryText) {
  OvTagArray tags = SampleTags(3, "r");
  tags[0].SetModelName("");
  // 1023 bytes still load; in DamagedAndUnusualArchives a text of 1024 fails.
  tags[1].SetDCSName(std::string(1023, 'x').c_str());
  // The literal is split because C is a hex digit and would be read as part of the escape before
  // it.
  tags[2].SetUnits(
      "\xb0"
      "C\t\n");
  OvTagArray loaded;
  ASSERT_TRUE(load(loaded, StoredBytes(tags)));
  EXPECT_EQ(linesOf(loaded), linesOf(tags));
}

TEST(Serialize, SingleTagRoundTripsThroughItsOperators) {
  OvTag tag;
  tag.SetModelName("boiler.drum.level");
  std::ostringstream out;
  {
    // The archive is destroyed at the end of this block, without a call to Flush, so its bytes
    // must have reached the stream before out.str() is read below.
    OvRTArchive ar(out);
    ar << tag;
  }
  OvTag loaded;
  // Must be overwritten: the stored tag had no units set, and its "Unknown" is stored like any
  // other text.
  loaded.SetUnits("old");
  std::istringstream in(out.str());
  OvRTArchive ar(in);
  ar >> loaded;
  EXPECT_STREQ(loaded.GetModelName(), "boiler.drum.level");
  EXPECT_STREQ(loaded.GetDCSName(), "Unknown");
  EXPECT_STREQ(loaded.GetUnits(), "Unknown");
}

// The stream the archive was built on sets the direction: an output stream stores and an input
// stream loads, whichever operator is used.
TEST(Serialize, TheArchivesModeNotTheOperatorDecides) {
  OvTagArray tags = SampleTags(2, "m");
  std::ostringstream out;
  {
    OvRTArchive ar(out);
    ar >> tags;  // stores
  }
  OvTagArray loaded;
  std::istringstream in(out.str());
  OvRTArchive ar(in);
  ar << loaded;  // loads
  EXPECT_EQ(linesOf(loaded), linesOf(tags));
}

TEST(Serialize, ATagFailsWithMinusOneKeepingWhatItRead) {
  // The integer 5 stands where the DCS name should be. By then the model name is in the tag; the
  // DCS name keeps its default and the units are not reached.
  const std::string bytes = ArchiveOf({std::string("model"), 5});
  OvTag tag;
  tag.SetUnits("kept");
  std::istringstream in(bytes);
  OvRTArchive ar(in);
  try {
    ar >> tag;
    FAIL() << "loaded a damaged tag";
  } catch (int failure) {
    EXPECT_EQ(failure, -1);
  }
  EXPECT_STREQ(tag.GetModelName(), "model");
  EXPECT_STREQ(tag.GetDCSName(), "Unknown");
  EXPECT_STREQ(tag.GetUnits(), "kept");
}

// What a failed or successful load leaves in an array that held two tags
// named old0 and old1, shared with another array.
enum class After { kLoaded, kUnchanged, kPartial };

// For kUnchanged, lines stays empty: the test compares with the lines it took before the load.
struct LoadCase {
  const char* what;
  std::vector<Item> items;
  After after;
  std::vector<std::string> lines;  // kLoaded and kPartial: every tag's line
};

// Must give the same text as OvTag::print, since the table compares it with linesOf.
std::string line(const char* m, const char* d, const char* u) {
  return std::string("Name:\t") + m + "\tDCS Name:\t" + d + "\tUnits:\t" + u +
         "\n";
}

// The line of a tag that no text was loaded into; after a partial load the tags behind the damage
// look like this.
const std::string kDefault = line("", "Unknown", "Unknown");

std::vector<Item> arrayItems(const std::string& start, int version, int count,
                             std::vector<Item> tags, const std::string& end) {
  std::vector<Item> items{start, version, count};
  items.insert(items.end(), tags.begin(), tags.end());
  if (!end.empty()) items.push_back(end);
  return items;
}

TEST(Serialize, DamagedAndUnusualArchives) {
  const std::vector<Item> oneTag{std::string("a"), std::string("b"),
                                 std::string("c")};
  const std::string S = "<StartTagArray>", E = "<EndTagArray>";
  // Damage in the start marker, version or count leaves the array unchanged; damage after them
  // leaves a partial one. With count 3 and the texts a, b, c, d the result is a full tag, a tag
  // with just its model name d, and a default tag. A count of 70000 with one tag behind it is
  // refused before the old tags are given up. Versions 0 and -3 load, version 2 does not.
  const LoadCase cases[] = {
      {"version 0 loads",
       arrayItems(S, 0, 1, oneTag, E),
       After::kLoaded,
       {line("a", "b", "c")}},
      {"version -3 loads",
       arrayItems(S, -3, 1, oneTag, E),
       After::kLoaded,
       {line("a", "b", "c")}},
      {"version 2 is newer",
       arrayItems(S, 2, 1, oneTag, E),
       After::kUnchanged,
       {}},
      {"count -1", arrayItems(S, 1, -1, {}, E), After::kUnchanged, {}},
      {"count 2147483647 without tags",
       arrayItems(S, 1, 2147483647, {}, E),
       After::kUnchanged,
       {}},
      {"count 70000 backed by one tag",
       arrayItems(S, 1, 70000, oneTag, E),
       After::kUnchanged,
       {}},
      {"start marker in another case",
       arrayItems("<starttagarray>", 1, 1, oneTag, E),
       After::kUnchanged,
       {}},
      {"another start marker",
       arrayItems("<StartTagList>", 1, 1, oneTag, E),
       After::kUnchanged,
       {}},
      {"start marker too long for its buffer",
       arrayItems("<StartTagArray>-and-more", 1, 1, oneTag, E),
       After::kUnchanged,
       {}},
      {"integer in place of the start marker",
       {1, 1, 1},
       After::kUnchanged,
       {}},
      {"text in place of the version",
       {S, std::string("1"), 1},
       After::kUnchanged,
       {}},
      {"nothing after the start marker", {S}, After::kUnchanged, {}},
      {"end of data inside the second tag",
       arrayItems(S, 1, 3,
                  {std::string("a"), std::string("b"), std::string("c"),
                   std::string("d")},
                  ""),
       After::kPartial,
       {line("a", "b", "c"), line("d", "Unknown", "Unknown"), kDefault}},
      {"integer in place of a text",
       arrayItems(S, 1, 2, {std::string("a"), 5}, E),
       After::kPartial,
       {line("a", "Unknown", "Unknown"), kDefault}},
      {"text of 1024 bytes",
       arrayItems(S, 1, 1, {std::string(1024, 'x')}, E),
       After::kPartial,
       {kDefault}},
      {"wrong end marker",
       arrayItems(S, 1, 1, oneTag, "<endtagarray>"),
       After::kPartial,
       {line("a", "b", "c")}},
      {"missing end marker",
       arrayItems(S, 1, 1, oneTag, ""),
       After::kPartial,
       {line("a", "b", "c")}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    OvTagArray tags = SampleTags(2, "old");
    // A second owner of the same block shows whether a load wrote into shared tags.
    OvTagArray sharer(tags);
    const std::vector<std::string> oldLines = linesOf(tags);
    const bool loaded = load(tags, ArchiveOf(c.items));
    EXPECT_EQ(loaded, c.after == After::kLoaded);
    if (c.after == After::kUnchanged) {
      EXPECT_EQ(linesOf(tags), oldLines);
      // Equal lines could also come from a copy; equal addresses show that the block itself was
      // kept.
      EXPECT_EQ(&tags[0], &sharer[0]) << "no longer shares its old block";
    } else {
      EXPECT_EQ(linesOf(tags), c.lines);
      EXPECT_EQ(linesOf(sharer), oldLines);
    }
  }
}

TEST(Serialize, LargeCountsLoadWhenTheDataBacksThem) {
  // Past the count that is trusted up front the block is made whole when
  // the stream says it holds that many tags, and grows as tags arrive when
  // it cannot say; the result must be the same, partial state after the
  // tags included.
  for (bool sized : {true, false})
    for (int count : {65536, 65537, 300000}) {
      SCOPED_TRACE(std::to_string(count) + (sized ? " sized" : " unsized"));
      OvTagArray tags = SampleTags(count, "");
      std::string bytes = StoredBytes(tags);
      OvTagArray loaded;
      ASSERT_TRUE(load(loaded, bytes, sized));
      ASSERT_EQ(loaded.GetTagCount(), count);
      EXPECT_STREQ(loaded[count - 1].GetDCSName(),
                   ("FIC-" + std::to_string(count - 1) + ".PV").c_str());
      // 65535 is the last index of the smallest count, so it exists for all three counts; in the
      // larger ones more tags follow it.
      EXPECT_STREQ(loaded[65535].GetModelName(), "65535.model");

      // Cut the end marker off: every tag is in, and the load still fails.
      const std::string endMarker =
          ArchiveOf({std::string("<EndTagArray>")}).substr(kHeaderSize);
      // Drops the marker's own bytes only: substr above took off the header that ArchiveOf writes
      // first.
      bytes.resize(bytes.size() - endMarker.size());
      OvTagArray cut;
      EXPECT_FALSE(load(cut, bytes, sized));
      ASSERT_EQ(cut.GetTagCount(), count);
      EXPECT_STREQ(cut[count - 1].GetUnits(), "m3/h");
    }
}

TEST(Serialize, EveryTruncationFailsWithMinusOne) {
  OvTagArray tags = SampleTags(3, "cut");
  const std::string bytes = StoredBytes(tags);
  // From this size on the header is whole, so the archive opens and it is the load that fails. The
  // last size lacks just one byte.
  for (std::size_t size = kHeaderSize; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    OvTagArray loaded;
    EXPECT_FALSE(load(loaded, bytes.substr(0, size)));
  }
  // With the header cut short the constructor itself throws, and throws OvRTArchiveError, which
  // load does not catch.
  for (std::size_t size = 0; size < kHeaderSize; ++size) {
    std::istringstream in(bytes.substr(0, size));
    EXPECT_THROW(OvRTArchive ar(in), OvRTArchiveError);
  }
}

TEST(Serialize, LoadingReplacesOnlyTheLoadingArraysTags) {
  OvTagArray other = SampleTags(2, "other");
  const std::vector<std::string> otherLines = linesOf(other);
  // The copy shares its tags with other, so a load that wrote in place would change both.
  OvTagArray tags(other);
  OvTagArray source = SampleTags(3, "new");
  ASSERT_TRUE(load(tags, StoredBytes(source)));
  EXPECT_EQ(linesOf(tags), linesOf(source));
  EXPECT_EQ(linesOf(other), otherLines);
}

TEST(Serialize, TheArchiveTellsWhyALoadFailed) {
  OvTagArray tags;
  // Ends after the version, so reading the count is what fails. The int thrown does not tell the
  // cause; GetLastError does.
  std::istringstream in(ArchiveOf({std::string("<StartTagArray>"), 1}));
  OvRTArchive ar(in);
  EXPECT_THROW(ar >> tags, int);
  EXPECT_NE(std::string(ar.GetLastError()).find("end of data"),
            std::string::npos)
      << ar.GetLastError();
}

TEST(Serialize, StoringToAFullDeviceNeverSucceeds) {
  // On Linux each write to /dev/full fails as if the disk had no space left.
  std::ofstream full("/dev/full", std::ios::binary);
  if (!full) GTEST_SKIP() << "no /dev/full here";
  // Large enough that the store itself reaches the device...
  OvTagArray big = SampleTags(20000, "full");
  {
    OvRTArchive ar(full);
    EXPECT_THROW(ar << big, int);
  }
  // ...and small enough that only the flush does.
  std::ofstream again("/dev/full", std::ios::binary);
  OvTagArray small = SampleTags(1, "full");
  OvRTArchive ar(again);
  // That this does not throw does not mean the tag is stored: the failure shows only at Flush.
  ar << small;
  EXPECT_THROW(ar.Flush(), OvRTArchiveError);
}

}  // namespace
