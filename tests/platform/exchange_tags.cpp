/*
 * Builds a fixed tag array, compares a loaded array with it and stores it as archive bytes. One
 * table of texts feeds both the building and the comparison, so a change there alters the expected
 * tags and the stored bytes together, and an archive kept from before no longer matches.
 */
#include "exchange_tags.h"

#include <array>
#include <sstream>
#include <vector>

#include "OvRTArchive.h"

namespace ruvo_test {

namespace {

using Texts = std::array<std::string, 3>;

std::vector<Texts> ExpectedTexts() {
  return {
      {"feed.flow", "FIC-1001.PV", "m3/h"},
      {"", "", ""},
      {"column.top.temperature.after.condenser", "TI-2040.PV", "degC"},
      {std::string(300, 'x') + ".long", "PIC-3001.SP", "kPa(g)"},
      {"r\xC3\xBC"
       "ckfluss",
       "FI-4711.PV",
       "\xB0"
       "C"},
      {"bytes.\x01\x7F\x80\xFF", "LIC-0001.OP", "%"},
  };
}

}  // namespace

OvTagArray ExchangeTags() {
  const std::vector<Texts> texts = ExpectedTexts();
  OvTagArray tags;
  tags.SetTagCount(static_cast<int>(texts.size()));
  for (int i = 0; i < tags.GetTagCount(); ++i) {
    tags[i].SetModelName(texts[i][0].c_str());
    tags[i].SetDCSName(texts[i][1].c_str());
    tags[i].SetUnits(texts[i][2].c_str());
  }
  return tags;
}

std::string DifferenceFromExchangeTags(OvTagArray& tags) {
  const std::vector<Texts> texts = ExpectedTexts();
  // Checked first, because the loop below uses the tag index on the table of texts as well.
  if (tags.GetTagCount() != static_cast<int>(texts.size()))
    return "holds " + std::to_string(tags.GetTagCount()) + " tags, not " +
           std::to_string(texts.size());
  for (int i = 0; i < tags.GetTagCount(); ++i) {
    // Copied into strings so that contents are compared, not pointers.
    const Texts got = {tags[i].GetModelName(), tags[i].GetDCSName(),
                       tags[i].GetUnits()};
    if (got != texts[i]) return "tag " + std::to_string(i) + " differs";
  }
  return "";
}

std::string StoredExchangeTags() {
  OvTagArray tags = ExchangeTags();
  std::ostringstream out;
  OvRTArchive archive(out);
  archive << tags;
  // Flushed before the stream's bytes are taken, so that nothing is still held in the archive.
  archive.Flush();
  return out.str();
}

}  // namespace ruvo_test
