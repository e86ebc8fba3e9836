#include "tag_review.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tag_texts.h"
#include "text_encoding.h"

namespace tagtool {

namespace {

// The length of the UTF-8 sequence that a lead byte starts (1 for others).
std::size_t sequenceLength(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// `text` in double quotes, on one line: quotes, backslashes, control
// characters and bytes that are not UTF-8 escaped as in C, other
// characters as they are.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length =
          std::min(sequenceLength(byte), text.size() - i);
      if (firstNonUtf8(text.data() + i, length) == length) {
        out.append(text.data() + i, length);
        i += length - 1;
        continue;
      }
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// "index 3, line 5" for a list, "index 3" for an archive.
std::string position(const TagSource& source, std::size_t index) {
  std::string text = "index " + std::to_string(index);
  if (source.list) text += ", line " + std::to_string(source.lines[index]);
  return text;
}

std::string_view modelName(OvTagArray& tags, std::size_t i) {
  return tags[static_cast<int>(i)].GetModelName();
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Positions (into `sequence`) of a longest strictly increasing subsequence.
std::vector<std::size_t> longestIncreasing(
    const std::vector<std::size_t>& sequence) {
  std::vector<std::size_t> tails;  // positions ending the best runs so far
  std::vector<std::size_t> previous(sequence.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                               [&sequence](std::size_t p, std::size_t value) {
                                 return sequence[p] < value;
                               });
    previous[i] = at == tails.begin() ? i : *(at - 1);
    if (at == tails.end())
      tails.push_back(i);
    else
      *at = i;
  }
  std::vector<std::size_t> run;
  if (tails.empty()) return run;
  for (std::size_t i = tails.back();; i = previous[i]) {
    run.push_back(i);
    if (previous[i] == i) break;
  }
  std::reverse(run.begin(), run.end());
  return run;
}

}  // namespace

Review diffTags(TagSource& before, TagSource& after) {
  OvTagArray& old = before.tags;
  OvTagArray& now = after.tags;
  const auto oldCount = static_cast<std::size_t>(old.GetTagCount());
  const auto newCount = static_cast<std::size_t>(now.GetTagCount());

  // Each model name's indices in `before`, in order; occurrence k of a name
  // in `after` is matched with occurrence k in `before`.
  std::unordered_map<std::string_view, std::vector<std::size_t>> oldIndices;
  std::vector<std::string_view> oldOrder;  // names by first occurrence
  for (std::size_t i = 0; i < oldCount; ++i) {
    auto& indices = oldIndices[modelName(old, i)];
    if (indices.empty()) oldOrder.push_back(modelName(old, i));
    indices.push_back(i);
  }
  std::unordered_map<std::string_view, std::size_t> newSeen;
  std::vector<std::string_view> newOrder;
  std::vector<std::size_t> match(newCount, oldCount);  // oldCount: added
  std::vector<bool> oldMatched(oldCount, false);
  for (std::size_t j = 0; j < newCount; ++j) {
    const std::string_view name = modelName(now, j);
    std::size_t& seen = newSeen[name];
    if (seen == 0) newOrder.push_back(name);
    auto found = oldIndices.find(name);
    if (found != oldIndices.end() && seen < found->second.size()) {
      match[j] = found->second[seen];
      oldMatched[match[j]] = true;
    }
    ++seen;
  }

  std::string notes, removed, added, changed, moved;
  auto noteRepeats = [&](std::string_view name) {
    auto o = oldIndices.find(name);
    auto n = newSeen.find(name);
    const std::size_t inOld = o == oldIndices.end() ? 0 : o->second.size();
    const std::size_t inNew = n == newSeen.end() ? 0 : n->second;
    if (inOld < 2 && inNew < 2) return;
    notes += "note: the model name " + quoted(name) + " is there " +
             plural(inOld, "time", "times") + " in " + before.name + " and " +
             plural(inNew, "time", "times") + " in " + after.name +
             "; they are matched in order\n";
  };
  for (std::string_view name : oldOrder) noteRepeats(name);
  for (std::string_view name : newOrder)
    if (!oldIndices.count(name)) noteRepeats(name);

  auto fields = [](OvTag& tag) {
    return "DCS name " + quoted(tag.GetDCSName()) + ", units " +
           quoted(tag.GetUnits());
  };
  std::size_t removedCount = 0, addedCount = 0, changedCount = 0;
  for (std::size_t i = 0; i < oldCount; ++i) {
    if (oldMatched[i]) continue;
    ++removedCount;
    OvTag& tag = old[static_cast<int>(i)];
    removed += "removed " + quoted(tag.GetModelName()) + " (" +
               position(before, i) + "): " + fields(tag) + "\n";
  }
  std::vector<std::size_t> matchedNew;  // indices in `after` of matched tags
  for (std::size_t j = 0; j < newCount; ++j) {
    OvTag& tag = now[static_cast<int>(j)];
    if (match[j] == oldCount) {
      ++addedCount;
      added += "added " + quoted(tag.GetModelName()) + " (" +
               position(after, j) + "): " + fields(tag) + "\n";
      continue;
    }
    matchedNew.push_back(j);
    OvTag& was = old[static_cast<int>(match[j])];
    std::string what;
    if (std::strcmp(was.GetDCSName(), tag.GetDCSName()) != 0)
      what += "DCS name " + quoted(was.GetDCSName()) + " \u2192 " +
              quoted(tag.GetDCSName());
    if (std::strcmp(was.GetUnits(), tag.GetUnits()) != 0)
      what += std::string(what.empty() ? "" : "; ") + "units " +
              quoted(was.GetUnits()) + " \u2192 " + quoted(tag.GetUnits());
    if (what.empty()) continue;
    ++changedCount;
    changed += "changed " + quoted(tag.GetModelName()) + " (" +
               position(after, j) + "): " + what + "\n";
  }

  // The matched tags keep their order when their indices in `before` rise
  // along `after`; those off a longest rising run are the ones that moved.
  std::vector<std::size_t> oldPositions;
  for (std::size_t j : matchedNew) oldPositions.push_back(match[j]);
  std::vector<bool> inRun(matchedNew.size(), false);
  for (std::size_t k : longestIncreasing(oldPositions)) inRun[k] = true;
  std::size_t movedCount = 0;
  for (std::size_t k = 0; k < matchedNew.size(); ++k) {
    if (inRun[k]) continue;
    ++movedCount;
    const std::size_t j = matchedNew[k];
    moved += "moved " + quoted(modelName(now, j)) + " (index " +
             std::to_string(match[j]) + " \u2192 " + std::to_string(j) + ")\n";
  }

  Review review;
  review.clean = removedCount + addedCount + changedCount + movedCount == 0;
  review.text = notes + removed + added + changed + moved + before.name +
                " \u2192 " + after.name + ": ";
  if (review.clean) {
    review.text += "the same " + plural(newCount, "tag", "tags") + "\n";
  } else {
    review.text +=
        std::to_string(removedCount) + " removed, " +
        std::to_string(addedCount) + " added, " + std::to_string(changedCount) +
        " changed, " + std::to_string(movedCount) + " moved, " +
        std::to_string(matchedNew.size() - changedCount) + " unchanged\n";
  }
  return review;
}

namespace {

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

}  // namespace

Review lintTags(TagSource& source) {
  OvTagArray& tags = source.tags;
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  std::unordered_map<std::string_view, std::size_t> firstModel, firstDcs;
  std::string findings;
  std::size_t findingCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    OvTag& tag = tags[static_cast<int>(i)];
    const std::string_view texts[3] = {tag.GetModelName(), tag.GetDCSName(),
                                       tag.GetUnits()};
    std::vector<std::string> found;
    if (texts[0].empty()) found.push_back("the model name is empty");
    auto repeated =
        [&](std::unordered_map<std::string_view, std::size_t>& first,
            std::string_view text, const char* what) {
          auto inserted = first.emplace(text, i);
          if (!inserted.second)
            found.push_back(std::string("duplicate ") + what + " " +
                            quoted(text) + " (first at " +
                            position(source, inserted.first->second) + ")");
        };
    if (!texts[0].empty()) repeated(firstModel, texts[0], "model name");
    if (!texts[1].empty() && texts[1] != "Unknown")
      repeated(firstDcs, texts[1], "DCS name");
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string_view text = texts[k];
      const std::string name = kTextNames[k];
      const std::size_t bad = firstNonUtf8(text.data(), text.size());
      if (bad != text.size()) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X",
                      static_cast<unsigned char>(text[bad]));
        found.push_back(name + " " + quoted(text) + kHolds[k] + " byte " +
                        byte + ", which is not UTF-8");
      }
      const bool leading = startsWithSpace(text),
                 trailing = endsWithSpace(text);
      if (leading || trailing)
        found.push_back(name + " " + quoted(text) +
                        (leading && trailing
                             ? std::string(kHas[k]) + " spaces at both ends"
                         : leading ? std::string(kStarts[k]) + " with a space"
                                   : std::string(kEnds[k]) + " in a space"));
      const std::string control = controlCharacter(text);
      if (!control.empty())
        found.push_back(name + " " + quoted(text) + kHolds[k] +
                        " a control character (" + control + ")");
      if (k > 0 && text.empty()) found.push_back(name + kIs[k] + " empty");
      if (k > 0 && text == "Unknown")
        found.push_back(name + kIs[k] + " still \"Unknown\"");
    }
    const std::string where =
        source.list ? source.name + ":" + std::to_string(source.lines[i]) +
                          ": index " + std::to_string(i)
                    : source.name + ": index " + std::to_string(i);
    for (const std::string& finding : found)
      findings += where + ": " + finding + "\n";
    findingCount += found.size();
  }

  Review review;
  review.clean = findingCount == 0;
  review.text = findings + source.name + ": " +
                (review.clean ? std::string("no findings")
                              : plural(findingCount, "finding", "findings")) +
                " in " + plural(count, "tag", "tags") + "\n";
  return review;
}

}  // namespace tagtool
