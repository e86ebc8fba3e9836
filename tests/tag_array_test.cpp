/*
 * Pins down how an array of tags behaves towards its callers: what a new or resized array holds,
 * how indexes wrap, how text lengths are measured and how tags are printed. Much of it concerns
 * sharing, since copying, assigning or passing an array by value leaves both arrays on the same
 * tags, and a write through one shows in the other. A deep copy or a call to SetTagCount ends that
 * sharing. The tests fill tags through one helper and compare printed text through another.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "OvTagArray.h"

namespace {

std::string printed(OvTagArray& tags) {
  std::ostringstream os;
  tags.print(os, 0);
  return os.str();
}

void name(OvTag& tag, const char* model, const char* dcs, const char* units) {
  tag.SetModelName(model);
  tag.SetDCSName(dcs);
  tag.SetUnits(units);
}

// A fresh tag has an empty model name, hence the two tabs in a row, but "Unknown" as its DCS name
// and units.
const char kDefaultLine[] = "Name:\t\tDCS Name:\tUnknown\tUnits:\tUnknown\n";

TEST(TagArray, NewArrayHasNothing) {
  OvTagArray tags;
  EXPECT_EQ(tags.GetTagCount(), 0);
  EXPECT_EQ(tags.GetMaxModelTagLength(), 0);
  EXPECT_EQ(tags.GetMaxDCSTagLength(), 0);
  EXPECT_EQ(tags.GetMaxUnitsLength(), 0);
  EXPECT_EQ(printed(tags), "");
  // Indexes wrap around the tag count, so with no tags there is nothing to wrap to and the access
  // throws.
  EXPECT_THROW(tags[0], std::out_of_range);
}

TEST(TagArray, SetTagCountGivesDefaultTags) {
  OvTagArray tags;
  tags.SetTagCount(3);
  EXPECT_EQ(tags.GetTagCount(), 3);
  EXPECT_EQ(printed(tags),
            std::string(kDefaultLine) + kDefaultLine + kDefaultLine);
}

TEST(TagArray, SetTagCountResetsAndZeroOrNegativeEmpties) {
  OvTagArray tags;
  tags.SetTagCount(3);
  for (int i = 0; i < 3; ++i) name(tags[i], "m", "d", "u");
  // Asking for the count the array already has is not a no-op: the named tags are replaced by
  // default ones.
  tags.SetTagCount(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(tags[i].GetModelName(), "");
    EXPECT_STREQ(tags[i].GetDCSName(), "Unknown");
  }
  for (int count : {0, -5}) {
    // Refilled on each pass, so that -5 is also tried on an array that has tags to lose.
    tags.SetTagCount(2);
    tags.SetTagCount(count);
    EXPECT_EQ(tags.GetTagCount(), 0) << count;
  }
}

TEST(TagArray, IndexWrapsAround) {
  OvTagArray tags;
  tags.SetTagCount(3);
  EXPECT_EQ(&tags[3], &tags[0]);
  // In C++ -1 % 3 is -1, so a plain remainder would not reach the last tag.
  EXPECT_EQ(&tags[-1], &tags[2]);
}

TEST(TagArray, LongestTextsAreByteCounts) {
  OvTagArray tags;
  tags.SetTagCount(3);
  name(tags[0], "FIC-1234 flow", "FIC-1234.PV", "");
  name(tags[1], "T", "TI", "kg/h");
  // The literal is split because a hex escape takes in every hex digit that follows, and C is one.
  // The text is 3 bytes long, still shorter than the 4 of "kg/h".
  name(tags[2], "", "",
       "\xc2\xb0"
       "C");  // two-byte degree sign
  EXPECT_EQ(tags.GetMaxModelTagLength(), 13);
  EXPECT_EQ(tags.GetMaxDCSTagLength(), 11);
  EXPECT_EQ(tags.GetMaxUnitsLength(), 4);

  // The longest length must follow the current texts down to 0, not stay at the earlier 11.
  for (int i = 0; i < 3; ++i) tags[i].SetDCSName("");
  EXPECT_EQ(tags.GetMaxDCSTagLength(), 0);
}

TEST(TagArray, CopiesAndAssignmentShareTags) {
  OvTagArray a;
  a.SetTagCount(2);
  OvTagArray copy(a);
  OvTagArray assigned;
  assigned = a;
  // Named after both copies were made, so the name can reach them only through shared tags.
  name(a[1], "shared", "S-1", "bar");
  EXPECT_EQ(&copy[1], &a[1]);
  EXPECT_STREQ(assigned[1].GetModelName(), "shared");
}

TEST(TagArray, DeepCopyIsIndependent) {
  OvTagArray a;
  a.SetTagCount(2);
  name(a[0], "m0", "d0", "u0");
  OvTagArray deep(a, true);
  // Each side changes a different tag, so a leak in either direction would show.
  a[0].SetModelName("changed");
  deep[1].SetModelName("own");
  EXPECT_STREQ(deep[0].GetModelName(), "m0");
  EXPECT_STREQ(deep[0].GetUnits(), "u0");
  EXPECT_STREQ(a[1].GetModelName(), "");
}

TEST(TagArray, SetTagCountDetachesFromSharers) {
  OvTagArray a;
  a.SetTagCount(3);
  name(a[2], "kept", "K", "m");
  OvTagArray b;
  b = a;
  // The new count gives b a tag of its own, while a keeps its three.
  b.SetTagCount(1);
  EXPECT_EQ(a.GetTagCount(), 3);
  EXPECT_STREQ(a[2].GetModelName(), "kept");
  EXPECT_EQ(b.GetTagCount(), 1);
  EXPECT_STREQ(b[0].GetModelName(), "");
}

TEST(TagArray, ArraysPassedByValueShare) {
  OvTagArray a;
  a.SetTagCount(1);
  auto rename = [](OvTagArray byValue) { byValue[0].SetModelName("renamed"); };
  rename(a);
  EXPECT_STREQ(a[0].GetModelName(), "renamed");
}

TEST(TagArray, PrintsOneLinePerTagAndStreamOperatorMatches) {
  OvTagArray tags;
  tags.SetTagCount(2);
  name(tags[0], "a", "b", "c");
  name(tags[1], "d", "e", "f");
  const std::string expected =
      "Name:\ta\tDCS Name:\tb\tUnits:\tc\nName:\td\tDCS Name:\te\tUnits:\tf\n";
  EXPECT_EQ(printed(tags), expected);
  std::ostringstream os;
  EXPECT_EQ(&(os << tags), &os);
  EXPECT_EQ(os.str(), expected);
}

}  // namespace
