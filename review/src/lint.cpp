#include "ruvo_review/lint.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "matching.h"
#include "repeated_texts.h"
#include "ruvo_lists/errors.h"
#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {
using namespace ruvo_lists;

namespace {

constexpr const char* kKindNames[] = {
    "empty-model-name", "duplicate-model-name", "duplicate-dcs-name",
    "not-utf8",         "stray-space",          "control-character",
    "empty-dcs-name",   "empty-units",          "unknown-dcs-name",
    "unknown-units",    "invisible-character"};
constexpr std::size_t kKindCount = sizeof kKindNames / sizeof kKindNames[0];
static_assert(kKindCount == kFindingKinds, "a name for each kind");

bool startsWithSpace(std::string_view text) {
  return (!text.empty() && text.front() == ' ') ||
         text.compare(0, 2, "\xC2\xA0") == 0;
}

bool endsWithSpace(std::string_view text) {
  return (!text.empty() && text.back() == ' ') ||
         (text.size() >= 2 &&
          text.compare(text.size() - 2, 2, "\xC2\xA0") == 0);
}

// The first control character of `text` (C0, DEL, or C1 in UTF-8), shown
// as an escape, or "" when it has none.
std::string controlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      const std::string shown = quoted(text.substr(i, 1));
      return shown.substr(1, shown.size() - 2);
    }
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        char shown[8];
        std::snprintf(shown, sizeof shown, "U+%04X", next);
        return shown;
      }
    }
  }
  return "";
}

// "index 3, line 5" for a list, "index 3" for an archive.
std::string position(const TagSource& source, std::size_t index) {
  std::string text = "index " + std::to_string(index);
  if (source.list) text += ", line " + std::to_string(source.lines[index]);
  return text;
}

}  // namespace

const char* findingKindName(FindingKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::set<FindingKind> findingKindsNamed(const std::string& names) {
  std::set<FindingKind> kinds;
  std::size_t from = 0;
  while (from <= names.size()) {
    std::size_t comma = names.find(',', from);
    if (comma == std::string::npos) comma = names.size();
    const std::string name = names.substr(from, comma - from);
    std::size_t k = 0;
    while (k < kKindCount && name != kKindNames[k]) ++k;
    if (k == kKindCount)
      throw UsageError("unknown finding kind \"" + name +
                       "\" (see 'ruvo_tagtool lint --help')");
    kinds.insert(static_cast<FindingKind>(k));
    from = comma + 1;
  }
  return kinds;
}

std::vector<std::size_t> countsByKind(const LintResult& lint) {
  std::vector<std::size_t> counts(kFindingKinds, 0);
  for (const Finding& finding : lint.findings)
    ++counts[static_cast<std::size_t>(finding.kind)];
  return counts;
}

LintResult lintTags(TagSource& source, const std::set<FindingKind>& ignored,
                    const Placeholders& placeholders) {
  OvTagArray& tags = source.tags;
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  bool wanted[kKindCount];
  for (std::size_t k = 0; k < kKindCount; ++k)
    wanted[k] = ignored.count(static_cast<FindingKind>(k)) == 0;
  auto want = [&wanted](FindingKind kind) {
    return wanted[static_cast<std::size_t>(kind)];
  };
  // Repeated names are looked for only when they are to be reported.
  const std::vector<std::uint32_t> firstModel =
      want(FindingKind::kDuplicateModelName)
          ? firstWithSameText(tags, TagField::kModelName, placeholders)
          : std::vector<std::uint32_t>();
  const std::vector<std::uint32_t> firstDcs =
      want(FindingKind::kDuplicateDcsName)
          ? firstWithSameText(tags, TagField::kDcsName, placeholders)
          : std::vector<std::uint32_t>();
  constexpr TagField kFields[3] = {TagField::kModelName, TagField::kDcsName,
                                   TagField::kUnits};

  LintResult result;
  result.tags = count;
  for (std::size_t i = 0; i < count; ++i) {
    OvTag& tag = tags[static_cast<int>(i)];
    const std::string_view texts[3] = {tag.GetModelName(), tag.GetDCSName(),
                                       tag.GetUnits()};
    auto found = [&](FindingKind kind, std::size_t k, std::string message,
                     std::size_t first = kNoIndex) {
      result.findings.push_back({kind, i, kFields[k], std::string(texts[k]),
                                 first, std::move(message)});
    };
    if (texts[0].empty() && want(FindingKind::kEmptyModelName))
      found(FindingKind::kEmptyModelName, 0, "the model name is empty");
    if (!firstModel.empty() && firstModel[i] != kUnmatched)
      found(FindingKind::kDuplicateModelName, 0,
            "duplicate model name " + quoted(texts[0]) + " (first at " +
                position(source, firstModel[i]) + ")",
            firstModel[i]);
    if (!firstDcs.empty() && firstDcs[i] != kUnmatched)
      found(FindingKind::kDuplicateDcsName, 1,
            "duplicate DCS name " + quoted(texts[1]) + " (first at " +
                position(source, firstDcs[i]) + ")",
            firstDcs[i]);
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string_view text = texts[k];
      const char* name = kTextNames[k];
      // Most texts are printable ASCII, which none of the byte checks
      // can fault.
      const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7F;
      });
      const std::size_t bad =
          plain ? text.size() : firstNonUtf8(text.data(), text.size());
      if (bad != text.size() && want(FindingKind::kNotUtf8))
        found(FindingKind::kNotUtf8, k,
              name + (" " + quoted(text)) + kHolds[k] + " byte " +
                  hexByte(static_cast<unsigned char>(text[bad])) +
                  ", which is not UTF-8");
      const bool leading = startsWithSpace(text),
                 trailing = endsWithSpace(text);
      if ((leading || trailing) && want(FindingKind::kStraySpace))
        found(FindingKind::kStraySpace, k,
              name + (" " + quoted(text)) +
                  (leading && trailing
                       ? std::string(kHas[k]) + " spaces at both ends"
                   : leading ? std::string(kStarts[k]) + " with a space"
                             : std::string(kEnds[k]) + " in a space"));
      if (!plain && want(FindingKind::kControlCharacter)) {
        const std::string control = controlCharacter(text);
        if (!control.empty())
          found(FindingKind::kControlCharacter, k,
                name + (" " + quoted(text)) + kHolds[k] +
                    " a control character (" + control + ")");
      }
      if (!plain && want(FindingKind::kInvisibleCharacter)) {
        const char32_t hidden = firstInvisible(text);
        // C1 controls are control characters, reported as such.
        if (hidden > 0x9F)
          found(FindingKind::kInvisibleCharacter, k,
                name + (" " + quoted(text)) + kHolds[k] +
                    " an invisible character (" + codePointName(hidden) + ")");
      }
      if (k > 0 && text.empty() &&
          want(k == 1 ? FindingKind::kEmptyDcsName : FindingKind::kEmptyUnits))
        found(k == 1 ? FindingKind::kEmptyDcsName : FindingKind::kEmptyUnits, k,
              name + std::string(kIs[k]) + " empty");
      if (k > 0 && text == "Unknown" &&
          want(k == 1 ? FindingKind::kUnknownDcsName
                      : FindingKind::kUnknownUnits))
        found(
            k == 1 ? FindingKind::kUnknownDcsName : FindingKind::kUnknownUnits,
            k, name + std::string(kIs[k]) + " still \"Unknown\"");
    }
  }
  return result;
}

}  // namespace ruvo_review
