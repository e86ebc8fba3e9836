// The tag arrays stored by the first release into the archives beside this
// file, and loaded back by today's library in the tests. make_fixtures.cpp
// builds them against the first release's headers, so only the interface
// both releases share is used here.
#ifndef RUVO_TESTS_FIRST_RELEASE_TAGS_H
#define RUVO_TESTS_FIRST_RELEASE_TAGS_H

#include <string>
#include <vector>

#include "OvTagArray.h"

namespace first_release {

struct Texts {
  std::string model;
  std::string dcs;
  std::string units;
};

struct Fixture {
  const char* file;  // beside this header
  std::vector<Texts> tags;
};

// The longest text a tag loads back, in both releases.
inline std::string LongText(char fill) {
  std::string text(1023, fill);
  text.replace(0, 10, "long.text.");
  return text;
}

inline std::vector<Texts> ManyTags() {
  std::vector<Texts> tags;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    tags.push_back({"unit" + std::to_string(i % 7) + ".stream" + n + ".flow",
                    (i % 3 == 0 ? "AREA42.FIC-" : "FIC-") + n + ".PV",
                    i % 5 == 0 ? "Unknown" : "kg/h"});
  }
  return tags;
}

inline const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures = {
      {"empty.tags", {}},
      {"texts.tags",
       {
           {"feed.flow", "FIC-1001.PV", "m3/h"},
           {"", "Unknown", "Unknown"},  // a default tag
           {"", "", ""},
           {LongText('m'), LongText('d'), LongText('u')},
           // UTF-8: degree sign, micro sign, Cyrillic, CJK, an emoji.
           {"column.top.temperature", "TI-2001.PV",
            "\xC2\xB0"
            "C"},
           {"conductivity", "AI-3001.PV", "\xC2\xB5S/cm"},
           {"\xD0\xB4\xD0\xB0\xD0\xB2\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5",
            "\xE5\x8E\x8B\xE5\x8A\x9B-7.PV", "\xF0\x9F\x8C\xA1"},
           // Latin-1 bytes, as another program may store them: not UTF-8.
           {"caf\xE9.flow", "AREA42.FIC-1234.PV", "kg/h \xB5"},
           // Texts that look like the array's own markers.
           {"<StartTagArray>", "<EndTagArray>", "RVTA"},
       }},
      {"many.tags", ManyTags()},
  };
  return fixtures;
}

// The array that holds `texts`, in order.
inline OvTagArray ArrayOf(const std::vector<Texts>& texts) {
  OvTagArray tags;
  tags.SetTagCount(static_cast<int>(texts.size()));
  for (int i = 0; i < tags.GetTagCount(); ++i) {
    tags[i].SetModelName(texts[i].model.c_str());
    tags[i].SetDCSName(texts[i].dcs.c_str());
    tags[i].SetUnits(texts[i].units.c_str());
  }
  return tags;
}

}  // namespace first_release

#endif  // RUVO_TESTS_FIRST_RELEASE_TAGS_H
