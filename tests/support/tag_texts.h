// Helpers for tests that store tag arrays and compare what they hold.
#ifndef RUVO_TESTS_TAG_TEXTS_H
#define RUVO_TESTS_TAG_TEXTS_H

#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"

namespace ruvo_test {

// The bytes of an archive holding `tags` alone.
inline std::string StoredBytes(OvTagArray& tags) {
  std::ostringstream out;
  OvRTArchive ar(out);
  ar << tags;
  ar.Flush();
  return out.str();
}

// `count` tags named after `prefix` and their index: model name
// "<prefix><i>.model", DCS name "FIC-<prefix><i>.PV", units "m3/h".
inline OvTagArray SampleTags(int count, const char* prefix) {
  OvTagArray tags;
  tags.SetTagCount(count);
  for (int i = 0; i < count; ++i) {
    const std::string n = prefix + std::to_string(i);
    tags[i].SetModelName((n + ".model").c_str());
    tags[i].SetDCSName(("FIC-" + n + ".PV").c_str());
    tags[i].SetUnits("m3/h");
  }
  return tags;
}

// A tag's model name, DCS name and units.
inline std::vector<std::string> TextsOf(const OvTag& tag) {
  return {tag.GetModelName(), tag.GetDCSName(), tag.GetUnits()};
}

// Every tag's model name, DCS name and units, in order.
inline std::vector<std::string> TextsOf(OvTagArray& tags) {
  std::vector<std::string> texts;
  for (int i = 0; i < tags.GetTagCount(); ++i) {
    texts.push_back(tags[i].GetModelName());
    texts.push_back(tags[i].GetDCSName());
    texts.push_back(tags[i].GetUnits());
  }
  return texts;
}

}  // namespace ruvo_test

#endif  // RUVO_TESTS_TAG_TEXTS_H
