/*
 * Checks the OvTagArray constructor that copies the tags a mask selects from another array. A
 * table covers which tags are taken for masks of different lengths and values, and two more tests
 * check that the result has storage of its own, apart from the source and from an array sharing
 * with the source. tagsNamed and maskOf build the inputs, and namesOf reads model names back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OvTagArray.h"

namespace {

OvTagArray tagsNamed(const std::vector<std::string>& names) {
  OvTagArray tags;
  tags.SetTagCount(static_cast<int>(names.size()));
  for (int i = 0; i < tags.GetTagCount(); ++i) {
    tags[i].SetModelName(names[i].c_str());
    // The DCS name is derived from the model name, so the copy of B must show "B.PV".
    tags[i].SetDCSName((names[i] + ".PV").c_str());
    tags[i].SetUnits("kg");
  }
  return tags;
}

std::vector<std::string> namesOf(OvTagArray& tags) {
  std::vector<std::string> names;
  for (int i = 0; i < tags.GetTagCount(); ++i)
    names.push_back(tags[i].GetModelName());
  return names;
}

OvMathLA::vector<int> maskOf(const std::vector<int>& values) {
  OvMathLA::vector<int> mask(static_cast<int>(values.size()));
  for (int i = 0; i < mask.size(); ++i) mask[i] = values[i];
  return mask;
}

struct SelectCase {
  const char* what;
  std::vector<std::string> source;
  std::vector<int> mask;
  std::vector<std::string> expected;
};

// A mask of length zero takes all tags, but a short one takes nothing past its end: {0, 1} on A,
// B, C, D gives just B. Mask entries past the end of the source are ignored.
TEST(SelectByMask, Table) {
  const SelectCase cases[] = {
      {"empty mask takes all", {"A", "B", "C"}, {}, {"A", "B", "C"}},
      {"all zeros take none", {"A", "B", "C"}, {0, 0, 0}, {}},
      {"alternate", {"A", "B", "C", "D"}, {0, 1, 0, 1}, {"B", "D"}},
      {"any non-zero selects",
       {"A", "B", "C", "D"},
       {-1, 7, 0, 1},
       {"A", "B", "D"}},
      {"mask longer than source", {"A", "B"}, {1, 0, 1, 1}, {"A"}},
      {"mask shorter than source", {"A", "B", "C", "D"}, {0, 1}, {"B"}},
      {"empty source, empty mask", {}, {}, {}},
      {"empty source, mask", {}, {1, 1}, {}},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.what);
    OvTagArray source = tagsNamed(c.source);
    OvMathLA::vector<int> mask = maskOf(c.mask);
    OvTagArray selected(source, mask);
    EXPECT_EQ(namesOf(selected), c.expected);
    // Selecting must leave the source and the length of the mask as they were.
    EXPECT_EQ(namesOf(source), c.source);
    EXPECT_EQ(mask.size(), static_cast<int>(c.mask.size()));
  }
}

TEST(SelectByMask, CopiesAllThreeTextsIntoStorageOfItsOwn) {
  OvTagArray source = tagsNamed({"A", "B", "C"});
  source[1].SetUnits("a unit text long enough to be on the heap");
  OvMathLA::vector<int> mask = maskOf({0, 1});
  OvTagArray selected(source, mask);
  // ASSERT and not EXPECT, because the lines below index tag 0.
  ASSERT_EQ(selected.GetTagCount(), 1);
  EXPECT_STREQ(selected[0].GetDCSName(), "B.PV");
  EXPECT_STREQ(selected[0].GetUnits(),
               "a unit text long enough to be on the heap");
  EXPECT_NE(&selected[0], &source[1]);

  OvMathLA::vector<int> all;
  OvTagArray everything(source, all);
  everything[0].SetModelName("changed");
  EXPECT_STREQ(source[0].GetModelName(), "A");
  // The source lets go of its tags here; the copies must still read C and B.
  source.SetTagCount(0);
  EXPECT_STREQ(everything[2].GetModelName(), "C");
  EXPECT_STREQ(selected[0].GetModelName(), "B");
}

TEST(SelectByMask, SourceSharersAreUntouched) {
  OvTagArray source = tagsNamed({"A", "B"});
  // The copy constructor shares the source's tags, so a selection that did the same would let the
  // write below show here.
  OvTagArray sharer(source);
  OvMathLA::vector<int> mask = maskOf({1, 1});
  OvTagArray selected(source, mask);
  selected[0].SetModelName("x");
  EXPECT_STREQ(sharer[0].GetModelName(), "A");
}

}  // namespace
