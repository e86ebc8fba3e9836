/*
 * Checks the three texts of a tag by setting them and reading them back as C strings, by copying
 * the tag, and by comparing its printed line character for character. The printed() helper turns
 * print() output into a string, while the operator<< cases keep their own stream to check the
 * returned reference or set a width. The cases share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "OvTag.h"

namespace {

std::string printed(OvTag& tag, int unused = 10) {
  std::ostringstream os;
  tag.print(os, unused);
  return os.str();
}

TEST(Tag, DefaultsAreEmptyModelNameAndUnknown) {
  OvTag tag;
  EXPECT_STREQ(tag.GetModelName(), "");
  EXPECT_STREQ(tag.GetDCSName(), "Unknown");
  EXPECT_STREQ(tag.GetUnits(), "Unknown");
}

TEST(Tag, NullSettersLeaveEmptyTextNeverUnknown) {
  OvTag tag;
  tag.SetModelName("m");
  tag.SetModelName(nullptr);
  // The DCS name and units start as "Unknown", so null must store an empty text, not restore the
  // default.
  tag.SetDCSName(nullptr);
  tag.SetUnits(nullptr);
  EXPECT_STREQ(tag.GetModelName(), "");
  EXPECT_STREQ(tag.GetDCSName(), "");
  EXPECT_STREQ(tag.GetUnits(), "");
}

TEST(Tag, CopiesAreDeep) {
  OvTag a;
  a.SetModelName("reactor.T");
  a.SetDCSName("TI-101.PV");
  a.SetUnits("degC");
  OvTag copied(a);
  OvTag assigned;
  assigned = a;
  // Changing the source after both copies exist would expose a shared buffer.
  a.SetModelName("changed");
  a.SetUnits("K");
  for (OvTag* t : {&copied, &assigned}) {
    EXPECT_STREQ(t->GetModelName(), "reactor.T");
    EXPECT_STREQ(t->GetDCSName(), "TI-101.PV");
    EXPECT_STREQ(t->GetUnits(), "degC");
  }
}

TEST(Tag, SettingFromAnotherTagsGetterCopiesTheText) {
  OvTag a, b;
  a.SetModelName("a long model name that is not a small string");
  b.SetModelName(a.GetModelName());
  // Compares addresses, not characters: equal pointers would mean b kept a's buffer.
  EXPECT_NE(a.GetModelName(), b.GetModelName());
  a.SetModelName("x");
  EXPECT_STREQ(b.GetModelName(),
               "a long model name that is not a small string");
}

TEST(Tag, SettingFromItsOwnGetterKeepsTheText) {
  OvTag a;
  a.SetDCSName("a long DCS name that lives on the heap, not inline");
  // The argument points at the text being replaced, so a setter that freed it before copying would
  // read freed memory.
  a.SetDCSName(a.GetDCSName());
  EXPECT_STREQ(a.GetDCSName(),
               "a long DCS name that lives on the heap, not inline");
  a = a;
  EXPECT_STREQ(a.GetDCSName(),
               "a long DCS name that lives on the heap, not inline");
}

TEST(Tag, PrintsTheDefaultLineExactly) {
  OvTag tag;
  EXPECT_EQ(printed(tag), "Name:\t\tDCS Name:\tUnknown\tUnits:\tUnknown\n");
}

TEST(Tag, PrintIgnoresItsIntegerAndStreamOperatorMatches) {
  OvTag tag;
  tag.SetModelName("m");
  tag.SetDCSName("d");
  tag.SetUnits("u");
  const std::string expected = "Name:\tm\tDCS Name:\td\tUnits:\tu\n";
  EXPECT_EQ(printed(tag, 0), expected);
  EXPECT_EQ(printed(tag, 10), expected);
  std::ostringstream os;
  EXPECT_EQ(&(os << tag), &os);
  EXPECT_EQ(os.str(), expected);
}

TEST(Tag, FieldWidthAppliesToTheFirstPieceOnly) {
  OvTag tag;
  tag.SetModelName("m");
  std::ostringstream os;
  // The first piece, "Name:" with its tab, has 6 characters, so a width of 8 puts two dots before
  // it and is then used up.
  os << std::setw(8) << std::setfill('.') << tag;
  EXPECT_EQ(os.str(), "..Name:\tm\tDCS Name:\tUnknown\tUnits:\tUnknown\n");
}

TEST(Tag, TabsAndLineFeedsArePrintedUnescaped) {
  OvTag tag;
  tag.SetModelName("a\tb");
  tag.SetUnits("c\nd");
  EXPECT_EQ(printed(tag), "Name:\ta\tb\tDCS Name:\tUnknown\tUnits:\tc\nd\n");
}

TEST(Tag, EightBitTextsPassUnchanged) {
  OvTag tag;
  // Split after \xb0 because a hex escape takes in every hex digit that follows, and C is one.
  const char text[] =
      "\xb0"
      "C \xe9\xff";
  tag.SetUnits(text);
  EXPECT_STREQ(tag.GetUnits(), text);
}

}  // namespace
