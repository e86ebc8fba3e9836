/*
 * Produces the text reports that compare two tag sources or check one. diffTags and lintTags both
 * build on sortedBy, which puts equal names side by side in index order, so repeats are found
 * without a map. They gather their lines in strings and return them in a Review with a summary
 * line and a flag that says whether there was anything to report. Texts from tags pass through
 * quoted, so that a stray newline or bad byte cannot break a report line.
 */
#include "tag_review.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "ruvo_lists/tag_texts.h"
#include "ruvo_lists/text_encoding.h"

namespace tagtool {
using namespace ruvo_lists;

namespace {

// The length of the UTF-8 sequence that a lead byte starts (1 for others).
std::size_t sequenceLength(unsigned char lead) {
  // Judges by the lead byte alone. Continuation bytes and other values below 0xC0 give 1, and
  // whether the sequence is valid is left to firstNonUtf8.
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
      // The length is cut to what is left, so a sequence broken off at the end of the text is not
      // read past it. A lone 0xC3 as the last byte is checked as one byte, fails and is escaped.
      const std::size_t length =
          std::min(sequenceLength(byte), text.size() - i);
      if (firstNonUtf8(text.data() + i, length) == length) {
        out.append(text.data() + i, length);
        // The loop's own ++i adds the last step.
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
      out += "\\x" + hexByte(byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// "index 3, line 5" for a list, "index 3" for an archive.
std::string position(const TagSource& source, std::size_t index) {
  std::string text = "index " + std::to_string(index);
  // `lines` runs parallel to the tags and is used just for lists, as an archive has no lines.
  if (source.list) text += ", line " + std::to_string(source.lines[index]);
  return text;
}

const char* modelName(OvTagArray& tags, std::size_t i) {
  return tags[static_cast<int>(i)].GetModelName();
}

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Positions (into `sequence`) of a longest strictly increasing subsequence.
std::vector<std::size_t> longestIncreasing(
    const std::vector<std::size_t>& sequence) {
  // tails[n] is the position of the smallest value that ends a rising run of n + 1 elements, so
  // the values at these positions rise and can be searched by bisection. For 0, 3, 1, 2 the 1
  // replaces the 3 as the end of a run of two, the 2 then extends it, and the result is positions
  // 0, 2, 3.
  std::vector<std::size_t> tails;  // positions ending the best runs so far
  std::vector<std::size_t> previous(sequence.size());
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    auto at = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                               [&sequence](std::size_t p, std::size_t value) {
                                 return sequence[p] < value;
                               });
    // Links an element to the end of the next shorter run. An element that starts a run points to
    // itself, which is what stops the walk back below.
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
  // The links lead from the end to the start, so the run has to be turned round.
  std::reverse(run.begin(), run.end());
  return run;
}

using Text = const char* (OvTag::*)() const;
// Marks "no earlier tag" in lintTags. Tag counts are ints, so no index reaches this value.
constexpr std::uint32_t kNone = UINT32_MAX;

// The indices of `tags` ordered by the text `which` (bytewise), equal texts
// by index: a sort rather than a hash map, so that a million tags cost a
// few megabytes rather than a node each.
std::vector<std::uint32_t> sortedBy(OvTagArray& tags, Text which) {
  std::vector<std::uint32_t> order(
      static_cast<std::size_t>(tags.GetTagCount()));
  // The text pointers are fetched once rather than in each comparison. They point into the tags,
  // which must not change while the sort runs.
  std::vector<const char*> texts(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = static_cast<std::uint32_t>(i);
    texts[i] = (tags[static_cast<int>(i)].*which)();
  }
  std::sort(order.begin(), order.end(),
            [&texts](std::uint32_t a, std::uint32_t b) {
              const int order = std::strcmp(texts[a], texts[b]);
              // The tie on the index makes the order fully determined. Callers depend on it: the
              // first of a run is the lowest index, and occurrence k means the same on both sides.
              return order != 0 ? order < 0 : a < b;
            });
  return order;
}

// The end of the run of tags in `order` from `from` on whose model name is
// `text`.
std::size_t runEnd(OvTagArray& tags, const std::vector<std::uint32_t>& order,
                   std::size_t from, const char* text) {
  std::size_t end = from;
  while (end < order.size() &&
         std::strcmp(modelName(tags, order[end]), text) == 0)
    ++end;
  return end;
}

}  // namespace

// Matches the tags of both sides by model name, then derives four groups: old tags without a
// partner are removed, new ones without a partner are added, and matched pairs are checked for
// changed texts and for a change of order.
Review diffTags(TagSource& before, TagSource& after) {
  OvTagArray& old = before.tags;
  OvTagArray& now = after.tags;
  const auto oldCount = static_cast<std::size_t>(old.GetTagCount());
  const auto newCount = static_cast<std::size_t>(now.GetTagCount());

  // Both sides sorted by model name, then walked side by side: occurrence
  // k of a name in `after` is matched with occurrence k in `before`.
  const std::vector<std::uint32_t> oldSorted =
      sortedBy(old, &OvTag::GetModelName);
  const std::vector<std::uint32_t> newSorted =
      sortedBy(now, &OvTag::GetModelName);
  // oldCount is one past the last old index, so it cannot be mistaken for a match.
  std::vector<std::size_t> match(newCount, oldCount);  // oldCount: added
  std::vector<bool> oldMatched(oldCount, false);
  struct Note {
    bool onlyInNew;     // notes come in the order of `before`, then `after`
    std::size_t first;  // the name's first index there
    std::string text;
  };
  std::vector<Note> repeats;
  for (std::size_t a = 0, b = 0; a < oldCount || b < newCount;) {
    // The sign says whose name comes next: negative for `before`, positive for `after`, zero for
    // both. A side that is used up gives way to the other, and its sorted list is not read past
    // the end.
    int order;
    if (a == oldCount)
      order = 1;
    else if (b == newCount)
      order = -1;
    else
      order = std::strcmp(modelName(old, oldSorted[a]),
                          modelName(now, newSorted[b]));
    const char* name = order <= 0 ? modelName(old, oldSorted[a])
                                  : modelName(now, newSorted[b]);
    // A side that lacks the name gets an empty run. The side that supplied it has a run of at
    // least one, so the walk moves on each time round.
    const std::size_t oldEnd = order <= 0 ? runEnd(old, oldSorted, a, name) : a;
    const std::size_t newEnd = order >= 0 ? runEnd(now, newSorted, b, name) : b;
    const std::size_t inOld = oldEnd - a, inNew = newEnd - b;
    // Pairs up to the shorter run. With "temp" at 2 and 5 in `before` and at 4 in `after`,
    // match[4] becomes 2, and old tag 5 stays unmatched and is reported as removed.
    for (std::size_t k = 0; k < inOld && k < inNew; ++k) {
      match[newSorted[b + k]] = oldSorted[a + k];
      oldMatched[oldSorted[a + k]] = true;
    }
    // The note is made when the name repeats on either side, as the pairing by order is then a
    // convention the reader should know of.
    if (inOld > 1 || inNew > 1)
      repeats.push_back({inOld == 0, inOld ? oldSorted[a] : newSorted[b],
                         "note: the model name " + quoted(name) + " is there " +
                             plural(inOld, "time", "times") + " in " +
                             before.name + " and " +
                             plural(inNew, "time", "times") + " in " +
                             after.name + "; they are matched in order\n"});
    a = oldEnd;
    b = newEnd;
  }
  // The walk went by name; this restores the order of the inputs. Within a group two names cannot
  // share a first index, so there are no ties.
  std::sort(repeats.begin(), repeats.end(), [](const Note& x, const Note& y) {
    return x.onlyInNew != y.onlyInNew ? y.onlyInNew : x.first < y.first;
  });
  std::string notes, removed, added, changed, moved;
  for (const Note& note : repeats) notes += note.text;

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
    // Tags without a partner leave the loop body here, so match[j] is a valid old index from this
    // point on.
    if (match[j] == oldCount) {
      ++addedCount;
      added += "added " + quoted(tag.GetModelName()) + " (" +
               position(after, j) + "): " + fields(tag) + "\n";
      continue;
    }
    matchedNew.push_back(j);
    OvTag& was = old[static_cast<int>(match[j])];
    std::string what;
    // Model names are equal by the matching, so the DCS name and the units are what can differ.
    // When both do, they share one line, joined by "; ".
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
  // The values are distinct, because an old tag is matched once at most, so a strictly rising run
  // leaves out no tag merely for being equal.
  for (std::size_t j : matchedNew) oldPositions.push_back(match[j]);
  std::vector<bool> inRun(matchedNew.size(), false);
  for (std::size_t k : longestIncreasing(oldPositions)) inRun[k] = true;
  std::size_t movedCount = 0;
  for (std::size_t k = 0; k < matchedNew.size(); ++k) {
    // For A B C D turned into D A B C the old positions are 3, 0, 1, 2. The run is 0, 1, 2, so D
    // alone is reported as moved although every index differs. Shifts caused by added or removed
    // tags are likewise not moves.
    if (inRun[k]) continue;
    ++movedCount;
    const std::size_t j = matchedNew[k];
    moved += "moved " + quoted(modelName(now, j)) + " (index " +
             std::to_string(match[j]) + " \u2192 " + std::to_string(j) + ")\n";
  }

  Review review;
  // Notes on repeated names do not count: two identical sources with a repeat are still the same,
  // and the note is printed all the same.
  review.clean = removedCount + addedCount + changedCount + movedCount == 0;
  // The sections are gathered in separate strings so that they come out in this order, whatever
  // order the loops found them in.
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
  // The two bytes are U+00A0, the no-break space, in UTF-8: it looks like a space but compares
  // differently. compare is fine with an empty or one-byte text, which just comes out unequal.
  return (!text.empty() && text.front() == ' ') ||
         text.compare(0, 2, "\xC2\xA0") == 0;
}

bool endsWithSpace(std::string_view text) {
  // The size test must come first: for a shorter text size() - 2 would wrap round and compare
  // would throw.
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
      // quoted supplies the escape, and its two quotes are cut off: a tab comes back as \t.
      return shown.substr(1, shown.size() - 2);
    }
    // C1 characters are 0xC2 and a byte from 0x80 to 0x9F, and that second byte equals the code
    // point: C2 85 is shown as U+0085. quoted would pass such a valid pair through unescaped, so
    // the form is made here.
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

// Finds duplicates over the whole source first, then goes through the tags in index order, so the
// findings on one tag stand together. The flag is set when there was no finding at all.
Review lintTags(TagSource& source) {
  OvTagArray& tags = source.tags;
  const auto count = static_cast<std::size_t>(tags.GetTagCount());
  // For each tag whose model name (or DCS name) an earlier tag has too,
  // the index of the first that has it; kNone for the others.
  auto firstOfEach = [&tags, count](Text which, bool skipUnknown) {
    std::vector<std::uint32_t> first(count, kNone);
    const std::vector<std::uint32_t> order = sortedBy(tags, which);
    for (std::size_t k = 1; k < order.size(); ++k) {
      const char* text = (tags[static_cast<int>(order[k])].*which)();
      const char* previous = (tags[static_cast<int>(order[k - 1])].*which)();
      // Comparing neighbours is enough, since the sort has put equal texts next to each other.
      if (std::strcmp(text, previous) != 0) continue;
      // Empty names are not duplicates of each other, as they have findings of their own.
      // "Unknown" is skipped for DCS names, where it would otherwise link up the tags that were
      // left at the default.
      if (text[0] == '\0' || (skipUnknown && std::strcmp(text, "Unknown") == 0))
        continue;
      const std::uint32_t earlier = order[k - 1];
      // Passes the first index along the run: for a name at 2, 5 and 9, tag 5 gets 2, and tag 9
      // takes over the 2 from tag 5 rather than pointing at 5.
      first[order[k]] = first[earlier] == kNone ? earlier : first[earlier];
    }
    return first;
  };
  const std::vector<std::uint32_t> firstModel =
      firstOfEach(&OvTag::GetModelName, false);
  const std::vector<std::uint32_t> firstDcs =
      firstOfEach(&OvTag::GetDCSName, true);
  std::string findings;
  std::size_t findingCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    OvTag& tag = tags[static_cast<int>(i)];
    // Views into the tag's own texts, in the order of kTextNames and the verb tables, which are
    // indexed by the same k below.
    const std::string_view texts[3] = {tag.GetModelName(), tag.GetDCSName(),
                                       tag.GetUnits()};
    std::vector<std::string> found;
    if (texts[0].empty()) found.push_back("the model name is empty");
    if (firstModel[i] != kNone)
      found.push_back("duplicate model name " + quoted(texts[0]) +
                      " (first at " + position(source, firstModel[i]) + ")");
    if (firstDcs[i] != kNone)
      found.push_back("duplicate DCS name " + quoted(texts[1]) + " (first at " +
                      position(source, firstDcs[i]) + ")");
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string_view text = texts[k];
      const std::string name = kTextNames[k];
      // The result equals the size when the text is valid, so an empty text passes. Otherwise it
      // is the index of the first bad byte, and that one byte is named per text.
      const std::size_t bad = firstNonUtf8(text.data(), text.size());
      if (bad != text.size()) {
        found.push_back(name + " " + quoted(text) + kHolds[k] + " byte " +
                        hexByte(static_cast<unsigned char>(text[bad])) +
                        ", which is not UTF-8");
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
      // k > 0 leaves out the model name, whose empty case was handled before this loop.
      if (k > 0 && text.empty()) found.push_back(name + kIs[k] + " empty");
      if (k > 0 && text == "Unknown")
        found.push_back(name + kIs[k] + " still \"Unknown\"");
    }
    // For a list this gives name:line, as compilers do, for example "tags.txt:5: index 3".
    const std::string where =
        source.list ? source.name + ":" + std::to_string(source.lines[i]) +
                          ": index " + std::to_string(i)
                    : source.name + ": index " + std::to_string(i);
    for (const std::string& finding : found)
      findings += where + ": " + finding + "\n";
    // Counts findings, not tags: a tag with three faults adds 3 to the number in the summary.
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
