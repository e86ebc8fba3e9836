// select --match's patterns: fnmatch's rules over UTF-8 characters, whole
// texts, case counting, and refusals of patterns that say nothing clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glob.h"
#include "ruvo_lists/errors.h"

namespace {

using tagtool::Glob;

bool matches(const std::string& pattern, const std::string& text) {
  return Glob(pattern).matches(text.data(), text.size());
}

TEST(Glob, MatchesWholeTextsAsFnmatchDoes) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const std::vector<Case> cases = {
      {"FIC-101", "FIC-101", true},
      {"FIC-101", "FIC-1011", false},  // the whole text
      {"FIC-101", "fic-101", false},   // case counts
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "unit/a.b", true},  // '/' and '.' are characters like others
      {"FIC-*", "FIC-", true},
      {"FIC-*.PV", "FIC-2001.PV", true},
      {"FIC-*.PV", "FIC-2001.SP", false},
      {"*.*.*", "a.b", false},
      {"a**b", "ab", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"\?\?\?-1", "FIC-1", true},  // "\?": no trigraph
      {"\?\?\?-1", "FI-1", false},
      {"?", "\xC3\xBC", true},  // ü, one character of two bytes
      {"Gr??e",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       true},
      {"?", "\xFC", true},  // Windows-1252 ü: a byte of its own
      {"\xFC*",
       "\xFC"
       "ber",
       true},
      {"[a-z]", "\xC3\xBC", false},
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xBC", true},  // a range by code point
      {"[\xC3\xA0-\xC3\xBF]", "\xFC", false},     // no lone byte in a range
      {"[FT]I*", "TIC-1", true},
      {"[FT]I*", "PIC-1", false},
      {"[!FT]I*", "PIC-1", true},
      {"[^FT]I*", "FIC-1", false},
      {"[]a]", "]", true},
      {"[!]]", "]", false},
      {"[a-]", "-", true},
      {"[-a]", "-", true},
      {"[0-9][0-9]", "42", true},
      {"[0-9][0-9]", "4x", false},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"\\[x]", "[x]", true},
      {"[\\]]", "]", true},
      {"a\\\\b", "a\\b", true},
      {"%", "%", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matches(c.pattern, c.text), c.match)
        << "\"" << c.pattern << "\" on \"" << c.text << "\"";
}

TEST(Glob, RefusesPatternsThatSayNothingClear) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"FIC[", "the [ that opens a set is never closed"},
      {"[]", "the [ that opens a set is never closed"},
      {"[!", "the [ that opens a set is never closed"},
      {"ends\\", "it ends in a lone \\"},
      {"[z-a]", "the range of a set runs backwards"},
  };
  for (const auto& c : cases) {
    try {
      Glob glob(c.first);
      ADD_FAILURE() << c.first << " taken";
    } catch (const ruvo_lists::UsageError& error) {
      EXPECT_EQ(std::string(error.what()).find(c.second), 0u) << error.what();
    }
  }
}

}  // namespace
