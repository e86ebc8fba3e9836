// The escaped dump (what git shows of an archive): every text survives
// escaping and reading back, each tag stays one line, and the plain dump is
// read as it always was.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ruvo_lists/errors.h"
#include "ruvo_lists/escaped_dump.h"
#include "ruvo_lists/tag_list.h"

namespace {

using ruvo_lists::DataError;
using Records = std::vector<std::tuple<std::string, std::string, std::string>>;

std::string escaped(const std::string& text) {
  std::string out;
  ruvo_lists::appendEscaped(out, text.data(), text.size());
  return out;
}

Records read(const std::string& bytes) {
  ruvo_lists::TagList list = ruvo_lists::readTagList(
      "git.txt", std::string(bytes), ruvo_lists::ListOptions(), false);
  Records records;
  for (int i = 0; i < list.tags.GetTagCount(); ++i)
    records.emplace_back(list.tags[i].GetModelName(), list.tags[i].GetDCSName(),
                         list.tags[i].GetUnits());
  return records;
}

std::string line(const std::string& model, const std::string& dcs,
                 const std::string& units) {
  return "Name:\t" + escaped(model) + "\tDCS Name:\t" + escaped(dcs) +
         "\tUnits:\t" + escaped(units) + "\n";
}

TEST(EscapedDump, EveryTextReadsBackAsItWas) {
  std::string everyByte;
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::vector<std::string> texts = {
      everyByte,
      "a\nName:\tforged\tDCS Name:\tx\tUnits:\ty",  // a second tag's line
      "\\n is no line feed, \\x41 no A",            // escapes' look-alikes
      "\\",
      "ends in a backslash\\",
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x80\xAE",  // UTF-8 stays as it is
      "Gr\xFC\xDF"
      "e \xC3\xBC",  // Windows-1252 beside UTF-8
      "",
  };
  std::string dump = std::string(ruvo_lists::kEscapedDumpHeading) + "\n";
  Records wanted;
  for (const std::string& text : texts) {
    const std::string shown = escaped(text);
    for (char c : shown)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
          << "a control byte stays in " << shown;
    std::string back = shown;
    std::size_t fault = 0;
    back.resize(ruvo_lists::unescapeInPlace(&back[0], back.size(), fault));
    EXPECT_EQ(back, text);
    dump += line(text, "D " + text, text + " u");
    wanted.emplace_back(text, "D " + text, text + " u");
  }
  EXPECT_EQ(read(dump), wanted);
  // Lines ended by CR LF, as a checkout on Windows may leave them.
  EXPECT_EQ(read(std::string(ruvo_lists::kEscapedDumpHeading) + "\r\n" +
                 "Name:\ta\\tb\tDCS Name:\tc\tUnits:\t\\\\\r\n"),
            (Records{{"a\tb", "c", "\\"}}));
  EXPECT_EQ(read(std::string(ruvo_lists::kEscapedDumpHeading) + "\n"),
            Records{});
}

// A right-to-left override makes "\u202E101-CIF" read as "FIC-101" in git's
// diff, a zero-width space or a C1 control shows nothing there: each is an
// escape, read back as the character.
TEST(EscapedDump, InvisibleCharactersAreEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xE2\x80\xAE-CIF", "\\u202E-CIF"},
      {"FIC\xE2\x80\x8B-101", "FIC\\u200B-101"},
      {"a\xC2\x85z", "a\\u0085z"},              // NEL, a line break
      {"\xE2\x80\xA8", "\\u2028"},              // the line separator
      {"\xF3\xA0\x80\x81kW", "\\U000E0001kW"},  // a tag character
      {"Gr\xC3\xBC\xC3\x9F", "Gr\xC3\xBC\xC3\x9F"},
  };
  std::string dump = std::string(ruvo_lists::kEscapedDumpHeading) + "\n";
  Records wanted;
  for (const auto& c : cases) {
    EXPECT_EQ(escaped(c.first), c.second);
    dump += line(c.first, "x", c.first);
    wanted.emplace_back(c.first, "x", c.first);
  }
  EXPECT_EQ(read(dump), wanted);
}

// The library's own dump escapes nothing: a backslash in it is a text's.
TEST(EscapedDump, ThePlainDumpKeepsItsBackslashes) {
  EXPECT_EQ(read("Name:\tC:\\plant\\n1\tDCS Name:\t\\x41\tUnits:\t\\\n"),
            (Records{{"C:\\plant\\n1", "\\x41", "\\"}}));
}

TEST(EscapedDump, ABackslashThatStartsNoEscapeIsRefused) {
  const std::string heading =
      std::string(ruvo_lists::kEscapedDumpHeading) + "\n";
  const std::string good = "Name:\ta\tDCS Name:\tb\tUnits:\tc\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Name:\ta\\q\tDCS Name:\tb\tUnits:\tc\n",
       "the model name holds \"\\q\""},
      {"Name:\ta\tDCS Name:\tb\tUnits:\tc\\\n", "the units hold \"\\\""},
      {"Name:\ta\tDCS Name:\t\\x4\tUnits:\tc\n", "the DCS name holds \"\\x4\""},
      {"Name:\ta\tDCS Name:\t\\xZZ\tUnits:\tc\n",
       "the DCS name holds \"\\xZZ\""},
      {"Name:\t\\x00\tDCS Name:\tb\tUnits:\tc\n",
       "the model name holds \"\\x00\""},
      {"Name:\t\\u00\tDCS Name:\tb\tUnits:\tc\n",
       "the model name holds \"\\u00"},
      {"Name:\t\\uD800\tDCS Name:\tb\tUnits:\tc\n",
       "the model name holds \"\\uD8"},
      {"Name:\t\\U00110000\tDCS Name:\tb\tUnits:\tc\n",
       "the model name holds \"\\U00"},
      {"Name:\t\\u0000\tDCS Name:\tb\tUnits:\tc\n",
       "the model name holds \"\\u00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    try {
      read(heading + good + c.first);
      ADD_FAILURE() << "read";
    } catch (const DataError& error) {
      EXPECT_EQ(std::string(error.what()).find("git.txt: line 3: " + c.second),
                0u)
          << error.what();
    }
  }
}

}  // namespace
