#include "ruvo_review/record_merge.h"

#include <algorithm>
#include <future>
#include <unordered_map>
#include <utility>

#include "beside.h"
#include "record_matching.h"
#include "ruvo_review/placeholders.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {

bool isPlaceholder(std::string_view text) {
  static const Placeholders defaults;
  return defaults.contains(text);
}

const char* conflictKindName(ConflictKind kind) {
  static const char* const names[] = {"changed",      "removed", "added",
                                      "repeated key", "one key", "order"};
  return names[static_cast<int>(kind)];
}

std::string_view mergedCell(const RecordMerge& merge,
                            const MergedRecord& record, const RecordTable& base,
                            const RecordTable& ours, const RecordTable& theirs,
                            std::size_t field) {
  if (record.take == MergedRecord::kOurs || record.theirs == kAbsent)
    return ours.cell(record.ours, field);
  if (record.take == MergedRecord::kTheirs || record.ours == kAbsent)
    return theirs.cell(record.theirs, field);
  const std::string_view mine = ours.cell(record.ours, field);
  const std::string_view other = theirs.cell(record.theirs, field);
  if (record.base == kAbsent || mine == other) return mine;
  const std::string_view was = base.cell(record.base, field);
  if (other == was) return mine;
  if (mine == was) return other;
  return merge.favor == Favor::kTheirs ? other : mine;
}

namespace {

// Per key: what each side did to the key's records.
enum KeyFlag : std::uint8_t {
  // A record both sides lost that this side's unmatched records of the
  // key may be, changed past telling: they take the favoured side's.
  kOursDoubted = 1,
  kTheirsDoubted = 2,
  kOursAdds = 4,
  kTheirsAdds = 8,
  kOursLeft = 16,  // adds that match none of the other side's
  kTheirsLeft = 32,
  kSettled = 64,  // a conflict of the whole key was reported
  kOneKey = 128,  // two sides brought records to it
};

class Merger {
 public:
  Merger(const RecordTable& base, const RecordTable& ours,
         const RecordTable& theirs, const RecordRules& rules, Favor favor)
      : base_(base), ours_(ours), theirs_(theirs), rules_(rules) {
    result_.favor = favor;
    favoured_ =
        favor == Favor::kTheirs ? MergedRecord::kTheirs : MergedRecord::kOurs;
  }

  RecordMerge run() {
    const std::size_t key = rules_.key;
    ids_ = keyIdsOf(base_, ours_, theirs_, key);
    // The two sides are matched with the base apart, each reading only.
    std::future<SideMatch> theirs = beside([this] {
      return matchSide(base_, theirs_, ids_.base, ids_.theirs, ids_.baseCount,
                       ids_.theirsCount, ids_.firstBase, rules_);
    });
    o_ = matchSide(base_, ours_, ids_.base, ids_.ours, ids_.baseCount,
                   ids_.oursCount, ids_.firstBase, rules_);
    t_ = theirs.get();
    flags_.assign(ids_.count, 0);
    mergeBase();
    mergeAdds();
    // The match tables are done with: the order needs only the records.
    ids_.baseCount = {};
    ids_.firstBase = {};
    o_.untold = {};
    t_.untold = {};
    checkOneKey();
    order();
    return std::move(result_);
  }

 private:
  using Take = MergedRecord::Take;

  // "DCS name \"P-9\", units \"kW\"": the fields `which` of a record.
  std::string describe(const RecordTable& table, std::uint32_t i,
                       const std::vector<bool>& which) const {
    std::string out;
    for (std::size_t f = 0; f < table.fields; ++f) {
      if (!which[f]) continue;
      if (!out.empty()) out += ", ";
      out += rules_.names[f] + " " + quoted(table.cell(i, f));
    }
    return out;
  }
  std::vector<bool> allBut(std::size_t field) const {
    std::vector<bool> which(base_.fields, true);
    if (field != kNoField) which[field] = false;
    return which;
  }

  void conflict(ConflictKind kind, std::string_view key, std::string ours,
                std::string theirs) {
    MergeConflict c{kind, std::string(key), std::move(ours), std::move(theirs),
                    ""};
    c.line = "conflict: key " + quoted(key) + ": ours " + c.ours +
             " , theirs " + c.theirs;
    result_.conflicts.push_back(std::move(c));
  }

  // The base's records, each with its match on either side. Most merge
  // without a word, which is found for ranges of them on several threads;
  // the others (a conflict, a doubt noted for their key) are merged after,
  // in order.
  void mergeBase() {
    const std::size_t count = base_.size();
    std::vector<MergedRecord>& records = result_.records;
    records.reserve(count + count / 16);
    records.resize(count);
    std::vector<std::uint8_t> quiet(count);
    inRanges(count, 1 << 16, [&](std::size_t begin, std::size_t end) {
      for (std::size_t b = begin; b < end; ++b) quiet[b] = mergesQuietly(b);
    });
    for (std::size_t b = 0; b < count; ++b)
      if (!quiet[b]) mergeBaseRecord(b);
  }

  // Matches base record b and takes what it can alone: whether the record
  // merged so, with no conflict to report nor a flag to set.
  bool mergesQuietly(std::size_t b) {
    MergedRecord& r = result_.records[b];
    r.base = static_cast<std::uint32_t>(b);
    r.ours = o_.ofBase[b];
    r.theirs = t_.ofBase[b];
    if (r.ours == kAbsent && r.theirs == kAbsent) {
      r.take = Take::kGone;
      const std::uint32_t k = ids_.base[b];
      return o_.untold[k] == t_.untold[k];
    }
    if (r.ours == kAbsent || r.theirs == kAbsent) {
      const bool inOurs = r.ours != kAbsent;
      if (!sameRecord(base_, b, inOurs ? ours_ : theirs_,
                      inOurs ? r.ours : r.theirs))
        return false;
      r.take = Take::kGone;
      return true;
    }
    for (std::size_t f = 0; f < base_.fields; ++f) {
      const std::string_view mine = ours_.cell(r.ours, f);
      const std::string_view other = theirs_.cell(r.theirs, f);
      if (mine != other && mine != base_.cell(b, f) &&
          other != base_.cell(b, f))
        return false;
    }
    return true;
  }

  // A base record that merged with a word (mergesQuietly() matched it):
  // its conflict reported, the doubt about its key noted.
  void mergeBaseRecord(std::size_t b) {
    const std::size_t key = rules_.key;
    MergedRecord& r = result_.records[b];
    if (r.ours == kAbsent && r.theirs == kAbsent) {
      r.take = Take::kGone;
      // Where one side kept records of the key that match none of the
      // base's, one of them may be this one, changed past telling: its
      // change and the other side's removal clash.
      const std::uint32_t k = ids_.base[b];
      if (o_.untold[k] != t_.untold[k]) {
        const char* untold =
            "removed it or changed it past telling (its key repeats)";
        conflict(ConflictKind::kRepeated, base_.cell(b, key),
                 o_.untold[k] ? untold : "removed it",
                 o_.untold[k] ? "removed it" : untold);
        flags_[k] |= o_.untold[k] ? kOursDoubted : kTheirsDoubted;
      }
      return;
    }
    if (r.ours == kAbsent || r.theirs == kAbsent) {
      // Removed on one side: fine when the other left the record alone.
      const bool inOurs = r.ours != kAbsent;
      const RecordTable& kept = inOurs ? ours_ : theirs_;
      const std::uint32_t j = inOurs ? r.ours : r.theirs;
      if (sameRecord(base_, b, kept, j)) {
        r.take = Take::kGone;
        return;
      }
      std::vector<bool> changed(base_.fields);
      for (std::size_t f = 0; f < base_.fields; ++f)
        changed[f] = kept.cell(j, f) != base_.cell(b, f);
      const std::string edit = describe(kept, j, changed);
      // Where the remover kept records of the key that match none of
      // the base's, one of them may be this one, changed past telling.
      const bool untold = (inOurs ? t_ : o_).untold[ids_.base[b]];
      const char* gone = untold ? "removed it or changed it past telling "
                                  "(its key repeats)"
                                : "removed it";
      conflict(untold ? ConflictKind::kRepeated : ConflictKind::kRemoved,
               base_.cell(b, key), inOurs ? edit : gone, inOurs ? gone : edit);
      r.take = favoured_;
      return;
    }
    std::vector<bool> clash;
    for (std::size_t f = 0; f < base_.fields; ++f) {
      const std::string_view mine = ours_.cell(r.ours, f);
      const std::string_view other = theirs_.cell(r.theirs, f);
      const std::string_view was = base_.cell(b, f);
      if (mine != other && mine != was && other != was) {
        if (clash.empty()) clash.assign(base_.fields, false);
        clash[f] = true;
      }
    }
    if (!clash.empty())
      conflict(ConflictKind::kChanged, base_.cell(b, key),
               describe(ours_, r.ours, clash),
               describe(theirs_, r.theirs, clash));
  }

  void mergeAdds() {
    std::vector<MergedRecord>& records = result_.records;
    oursRecord_ = o_.baseOf;
    theirsRecord_ = t_.baseOf;
    for (std::size_t j = 0; j < ours_.size(); ++j)
      if (o_.baseOf[j] == kAbsent) flags_[ids_.ours[j]] |= kOursAdds;
    for (std::size_t j = 0; j < theirs_.size(); ++j)
      if (t_.baseOf[j] == kAbsent) flags_[ids_.theirs[j]] |= kTheirsAdds;
    // Adds of one key on both sides: one record where their texts agree
    // (in order among equals), a conflict where any are left on both.
    std::vector<std::uint32_t> oursBoth, theirsBoth;
    const auto both = kOursAdds | kTheirsAdds;
    for (std::size_t j = 0; j < ours_.size(); ++j)
      if (o_.baseOf[j] == kAbsent && (flags_[ids_.ours[j]] & both) == both)
        oursBoth.push_back(static_cast<std::uint32_t>(j));
    for (std::size_t j = 0; j < theirs_.size(); ++j)
      if (t_.baseOf[j] == kAbsent && (flags_[ids_.theirs[j]] & both) == both)
        theirsBoth.push_back(static_cast<std::uint32_t>(j));
    std::vector<std::uint32_t> theirsMate(theirsBoth.size(), kAbsent);
    std::vector<std::uint32_t> oursMate;  // by ours' record, when any pair
    if (!oursBoth.empty()) {
      pairAdds(oursBoth, theirsBoth, theirsMate);
      oursMate.assign(ours_.size(), kAbsent);
      for (std::size_t q = 0; q < theirsBoth.size(); ++q)
        if (theirsMate[q] != kAbsent) oursMate[theirsMate[q]] = theirsBoth[q];
    }
    std::vector<std::uint32_t> oursLeft, theirsLeft;
    for (std::uint32_t j : oursBoth)
      if (oursMate[j] == kAbsent) {
        flags_[ids_.ours[j]] |= kOursLeft;
        oursLeft.push_back(j);
      }
    for (std::size_t q = 0; q < theirsBoth.size(); ++q)
      if (theirsMate[q] == kAbsent) {
        flags_[ids_.theirs[theirsBoth[q]]] |= kTheirsLeft;
        theirsLeft.push_back(theirsBoth[q]);
      }
    reportAddClashes(oursLeft, theirsLeft);

    for (std::size_t j = 0; j < ours_.size(); ++j) {
      if (o_.baseOf[j] != kAbsent) continue;
      MergedRecord r;
      r.ours = static_cast<std::uint32_t>(j);
      r.take = flags_[ids_.ours[j]] & (kSettled | kOursDoubted) ? favoured_
                                                                : Take::kOurs;
      if (!oursMate.empty() && oursMate[j] != kAbsent) {
        r.theirs = oursMate[j];
        r.take = Take::kMerge;
        theirsRecord_[r.theirs] = static_cast<std::uint32_t>(records.size());
      }
      oursRecord_[j] = static_cast<std::uint32_t>(records.size());
      records.push_back(r);
    }
    for (std::size_t j = 0; j < theirs_.size(); ++j) {
      if (theirsRecord_[j] != kAbsent) continue;
      MergedRecord r;
      r.theirs = static_cast<std::uint32_t>(j);
      r.take = flags_[ids_.theirs[j]] & (kSettled | kTheirsDoubted)
                   ? favoured_
                   : Take::kTheirs;
      theirsRecord_[j] = static_cast<std::uint32_t>(records.size());
      records.push_back(r);
    }
    for (MergedRecord& r : records) normalise(r);
  }

  // One key added with different texts on both sides: one conflict a key,
  // in ours' order, described by each side's first such add; the key's
  // adds then fall to the favoured side.
  void reportAddClashes(const std::vector<std::uint32_t>& oursLeft,
                        const std::vector<std::uint32_t>& theirsLeft) {
    const auto both = kOursLeft | kTheirsLeft;
    std::unordered_map<std::uint32_t, std::uint32_t> firstOfTheirs;
    for (std::uint32_t j : theirsLeft) {
      const std::uint32_t k = ids_.theirs[j];
      if ((flags_[k] & both) == both && !(flags_[k] & kSettled))
        firstOfTheirs.emplace(k, j);
    }
    const std::vector<bool> others = allBut(rules_.key);
    for (std::uint32_t j : oursLeft) {
      const std::uint32_t k = ids_.ours[j];
      if ((flags_[k] & both) != both || (flags_[k] & kSettled)) continue;
      // A key that names nothing ("Unknown", the DCS name of every tag not
      // mapped yet, with --key dcs) says nothing of which tag an add is:
      // adds of other texts on the two sides are other tags, all kept.
      if (isPlaceholder(ours_.cell(j, rules_.key))) continue;
      flags_[k] |= kSettled;
      const std::uint32_t other = firstOfTheirs.at(k);
      conflict(ConflictKind::kAdded, ours_.cell(j, rules_.key),
               "added " + describe(ours_, j, others),
               "added " + describe(theirs_, other, others));
    }
  }

  // Pairs ours' adds with theirs' of the same texts, in order.
  void pairAdds(const std::vector<std::uint32_t>& oursList,
                const std::vector<std::uint32_t>& theirsList,
                std::vector<std::uint32_t>& mateOfTheirs) {
    auto all = [](const RecordTable& table, std::uint32_t i) {
      std::uint64_t h = 0;
      for (std::size_t f = 0; f < table.fields; ++f)
        h = combined(h, textHash(table.cell(i, f)));
      return h;
    };
    RecordClasses classes(oursList.size());
    std::vector<std::uint32_t> next(oursList.size(), kAbsent), heads, tails;
    for (std::size_t p = 0; p < oursList.size(); ++p) {
      const std::uint32_t j = oursList[p];
      const std::uint32_t id = classes.insert(
          all(ours_, j),
          [&](std::uint32_t first) {
            return sameRecord(ours_, oursList[first], ours_, j);
          },
          static_cast<std::uint32_t>(p));
      if (id == heads.size()) {
        heads.push_back(static_cast<std::uint32_t>(p));
        tails.push_back(static_cast<std::uint32_t>(p));
      } else {
        next[tails[id]] = static_cast<std::uint32_t>(p);
        tails[id] = static_cast<std::uint32_t>(p);
      }
    }
    for (std::size_t q = 0; q < theirsList.size(); ++q) {
      const std::uint32_t j = theirsList[q];
      const std::uint32_t id =
          classes.find(all(theirs_, j), [&](std::uint32_t first) {
            return sameRecord(ours_, oursList[first], theirs_, j);
          });
      if (id == kAbsent || heads[id] == kAbsent) continue;
      mateOfTheirs[q] = oursList[heads[id]];
      heads[id] = next[heads[id]];
    }
  }

  void normalise(MergedRecord& r) const {
    if ((r.take == Take::kOurs && r.ours == kAbsent) ||
        (r.take == Take::kTheirs && r.theirs == kAbsent))
      r.take = Take::kGone;
  }

  bool kept(const MergedRecord& r) const { return r.take != Take::kGone; }

  // The key id of a kept record as merged, and the side that brought the
  // record to it (kMerge: neither, the key being the base's or both's).
  std::pair<std::uint32_t, Take> keyOf(const MergedRecord& r) const {
    if (r.take == Take::kOurs || r.theirs == kAbsent)
      return {ids_.ours[r.ours],
              r.base == kAbsent || ids_.ours[r.ours] != ids_.base[r.base]
                  ? Take::kOurs
                  : Take::kMerge};
    if (r.take == Take::kTheirs || r.ours == kAbsent)
      return {ids_.theirs[r.theirs],
              r.base == kAbsent || ids_.theirs[r.theirs] != ids_.base[r.base]
                  ? Take::kTheirs
                  : Take::kMerge};
    const std::uint32_t mine = ids_.ours[r.ours];
    const std::uint32_t other = ids_.theirs[r.theirs];
    if (r.base == kAbsent || mine == other) return {mine, Take::kMerge};
    const std::uint32_t was = ids_.base[r.base];
    if (other == was) return {mine, Take::kOurs};
    if (mine == was) return {other, Take::kTheirs};
    return result_.favor == Favor::kTheirs
               ? std::make_pair(other, Take::kTheirs)
               : std::make_pair(mine, Take::kOurs);
  }

  // A key that the merge gives more records than either side has, because
  // both sides brought records to it (a rename on one, an add on the
  // other): a conflict, as two adds of one key are.
  void checkOneKey() {
    std::vector<std::uint32_t> merged(ids_.count, 0);
    for (const MergedRecord& r : result_.records)
      if (kept(r)) ++merged[keyOf(r).first];
    bool any = false;
    for (std::uint32_t k = 0; k < ids_.count; ++k)
      if (merged[k] > 1 && merged[k] > ids_.oursCount[k] &&
          merged[k] > ids_.theirsCount[k] && !(flags_[k] & kSettled)) {
        flags_[k] |= kOneKey;
        any = true;
      }
    if (!any) return;
    // Nor are records that both sides brought to a key that names nothing:
    // they are other tags, as such adds are.
    for (const MergedRecord& r : result_.records) {
      if (!kept(r)) continue;
      const auto [k, by] = keyOf(r);
      if (!(flags_[k] & kOneKey)) continue;
      const std::string_view key = by != Take::kTheirs && r.ours != kAbsent
                                       ? ours_.cell(r.ours, rules_.key)
                                       : theirs_.cell(r.theirs, rules_.key);
      if (isPlaceholder(key)) flags_[k] &= static_cast<std::uint8_t>(~kOneKey);
    }
    // Each side's first record brought to such a key describes it.
    struct Said {
      std::string_view key;
      std::string ours = "kept it", theirs = "kept it";
    };
    std::unordered_map<std::uint32_t, Said> said;
    std::vector<std::uint32_t> keys;
    for (MergedRecord& r : result_.records) {
      if (!kept(r)) continue;
      const auto [k, by] = keyOf(r);
      if (!(flags_[k] & kOneKey) || by == Take::kMerge) continue;
      const bool mine = by == Take::kOurs;
      const RecordTable& table = mine ? ours_ : theirs_;
      const std::uint32_t i = mine ? r.ours : r.theirs;
      auto at = said.find(k);
      if (at == said.end()) {
        at = said.emplace(k, Said{table.cell(i, rules_.key)}).first;
        keys.push_back(k);
      }
      std::string& what = mine ? at->second.ours : at->second.theirs;
      if (what == "kept it")
        what = r.base == kAbsent
                   ? "added " + describe(table, i, allBut(rules_.key))
                   : "renamed " + quoted(base_.cell(r.base, rules_.key)) +
                         " to it";
      if (by != favoured_) {
        r.take = favoured_;
        normalise(r);
      }
    }
    for (std::uint32_t k : keys) {
      const Said& s = said.at(k);
      conflict(ConflictKind::kOneKey, s.key, s.ours, s.theirs);
    }
  }

  // Whether each side's matched records keep the base's order among the
  // records both kept; a clash when both moved them differently.
  bool orderClashes() const {
    std::size_t p = 0;
    auto nextOfTheirs = [&]() -> std::uint32_t {
      for (; p < t_.baseOf.size(); ++p) {
        const std::uint32_t b = t_.baseOf[p];
        if (b != kAbsent && o_.ofBase[b] != kAbsent) return t_.baseOf[p++];
      }
      return kAbsent;
    };
    for (std::uint32_t b : o_.baseOf) {
      if (b == kAbsent || t_.ofBase[b] == kAbsent) continue;
      if (nextOfTheirs() != b) return true;
    }
    return nextOfTheirs() != kAbsent;
  }

  // The lead side's order, the other side's records that the lead lacks
  // each after the record it follows there.
  void order() {
    bool theirsLead = t_.reordered && !o_.reordered;
    if (o_.reordered && t_.reordered && orderClashes()) {
      const std::string what = "the order of the " + rules_.noun;
      MergeConflict c{ConflictKind::kOrder, "", "moved " + rules_.noun,
                      "moved them differently", ""};
      c.line =
          "conflict: " + what + ": ours " + c.ours + " , theirs " + c.theirs;
      result_.conflicts.push_back(std::move(c));
      theirsLead = result_.favor == Favor::kTheirs;
    }
    const std::vector<std::uint32_t>& lead =
        theirsLead ? theirsRecord_ : oursRecord_;
    const std::vector<std::uint32_t>& follow =
        theirsLead ? oursRecord_ : theirsRecord_;
    auto inLead = [&](const MergedRecord& r) {
      return (theirsLead ? r.theirs : r.ours) != kAbsent;
    };
    const std::vector<MergedRecord>& records = result_.records;
    // The lead's position of each record it has, to anchor the others.
    std::vector<std::uint32_t> leadAt(records.size(), kAbsent);
    for (std::size_t p = 0; p < lead.size(); ++p)
      leadAt[lead[p]] = static_cast<std::uint32_t>(p);
    // anchors[p + 1] counts the follower's records placed after the
    // lead's record p; a counting sort keeps their order.
    std::vector<std::uint32_t> starts(lead.size() + 2, 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed;
    // Where both sides added records at one place, ours' come first: when
    // ours lead, theirs' go after the run of ours' own that follows the
    // record they follow (each run passed once: O(records) in all).
    auto past = [&](std::uint32_t p) {
      if (!theirsLead)
        while (p < lead.size() && records[lead[p]].theirs == kAbsent) ++p;
      return p;
    };
    std::uint32_t anchor = past(0);
    for (std::uint32_t r : follow) {
      if (inLead(records[r])) {
        anchor = past(leadAt[r] + 1);
      } else if (kept(records[r])) {
        placed.emplace_back(anchor, r);
        ++starts[anchor + 1];
      }
    }
    for (std::size_t p = 1; p < starts.size(); ++p) starts[p] += starts[p - 1];
    std::vector<std::uint32_t> after(placed.size());
    {
      std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
      for (const auto& [at, r] : placed) after[fill[at]++] = r;
    }
    placed = {};
    leadAt = {};
    std::vector<std::uint32_t>& out = result_.order;
    out.reserve(records.size());
    auto place = [&](std::size_t p) {
      for (std::uint32_t i = starts[p]; i < starts[p + 1]; ++i)
        out.push_back(after[i]);
    };
    place(0);
    for (std::size_t p = 0; p < lead.size(); ++p) {
      if (kept(records[lead[p]])) out.push_back(lead[p]);
      place(p + 1);
    }
  }

  const RecordTable& base_;
  const RecordTable& ours_;
  const RecordTable& theirs_;
  const RecordRules& rules_;
  RecordMerge result_;
  Take favoured_;
  KeyIds ids_;
  SideMatch o_, t_;
  std::vector<std::uint8_t> flags_;
  // Each side record's merged record.
  std::vector<std::uint32_t> oursRecord_, theirsRecord_;
};

}  // namespace

RecordMerge mergeRecords(const RecordTable& base, const RecordTable& ours,
                         const RecordTable& theirs, const RecordRules& rules,
                         Favor favor) {
  return Merger(base, ours, theirs, rules, favor).run();
}

}  // namespace ruvo_review
