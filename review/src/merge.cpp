#include "ruvo_review/merge.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "matching.h"
#include "ruvo_review/shown_text.h"

namespace ruvo_review {

namespace {

constexpr TagField kFields[3] = {TagField::kModelName, TagField::kDcsName,
                                 TagField::kUnits};
constexpr std::uint32_t kGone = UINT32_MAX;

using Texts = std::array<std::string, 3>;

Texts textsOf(OvTagArray& tags, std::size_t index) {
  return {textOf(tags, index, kFields[0]), textOf(tags, index, kFields[1]),
          textOf(tags, index, kFields[2])};
}

// One side's view of the base: for each base tag, its index there or kGone;
// the side's own tags that the base lacks; whether it moved tags.
struct Side {
  std::vector<std::uint32_t> ofBase;
  std::vector<std::uint32_t> baseOf;  // for each of the side's tags
  bool reordered = false;
};

Side sideOf(ruvo_lists::TagSource& base, ruvo_lists::TagSource& side, Key key) {
  DiffResult diff = diffTags(base, side, key);
  Side view;
  view.baseOf = std::move(diff.oldOfNew);
  view.ofBase.assign(static_cast<std::size_t>(base.tags.GetTagCount()), kGone);
  std::uint32_t last = 0;
  bool any = false;
  for (std::size_t j = 0; j < view.baseOf.size(); ++j) {
    const std::uint32_t b = view.baseOf[j];
    if (b == kUnmatched) continue;
    view.ofBase[b] = static_cast<std::uint32_t>(j);
    if (any && b < last) view.reordered = true;
    last = b;
    any = true;
  }
  return view;
}

// "units \"°C\"", "DCS name \"P-9\", units \"kW\"": the texts `which` of
// `texts`, skipping the key.
std::string describe(const Texts& texts, const std::array<bool, 3>& which) {
  std::string out;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!which[k]) continue;
    if (!out.empty()) out += ", ";
    out += std::string(fieldName(kFields[k])) + " " + quoted(texts[k]);
  }
  return out;
}

}  // namespace

MergeResult mergeTags(ruvo_lists::TagSource& base, ruvo_lists::TagSource& ours,
                      ruvo_lists::TagSource& theirs, Key key) {
  const Side o = sideOf(base, ours, key);
  const Side t = sideOf(base, theirs, key);
  const std::size_t keyIndex = static_cast<std::size_t>(keyField(key));
  const std::size_t baseCount = o.ofBase.size();
  MergeResult result;
  auto conflict = [&result](const std::string& keyText,
                            const std::string& ourSide,
                            const std::string& theirSide) {
    result.conflicts.push_back("conflict: key " + quoted(keyText) + ": ours " +
                               ourSide + " , theirs " + theirSide);
  };

  // The merged texts of each base tag; `kept` false for a removed one.
  std::vector<Texts> merged(baseCount);
  std::vector<bool> kept(baseCount, false);
  for (std::size_t b = 0; b < baseCount; ++b) {
    const Texts was = textsOf(base.tags, b);
    const bool inOurs = o.ofBase[b] != kGone, inTheirs = t.ofBase[b] != kGone;
    if (!inOurs && !inTheirs) continue;
    if (inOurs != inTheirs) {
      // Removed on one side: fine when the other left the tag alone.
      const Texts now = inOurs ? textsOf(ours.tags, o.ofBase[b])
                               : textsOf(theirs.tags, t.ofBase[b]);
      if (now == was) continue;
      std::array<bool, 3> changed{};
      for (std::size_t k = 0; k < 3; ++k) changed[k] = now[k] != was[k];
      const std::string edit = describe(now, changed);
      if (inOurs)
        conflict(was[keyIndex], edit, "removed it");
      else
        conflict(was[keyIndex], "removed it", edit);
      continue;
    }
    const Texts mine = textsOf(ours.tags, o.ofBase[b]);
    const Texts other = textsOf(theirs.tags, t.ofBase[b]);
    std::array<bool, 3> clash{};
    bool clashes = false;
    for (std::size_t k = 0; k < 3; ++k) {
      if (mine[k] == other[k] || other[k] == was[k]) {
        merged[b][k] = mine[k];
      } else if (mine[k] == was[k]) {
        merged[b][k] = other[k];
      } else {
        clash[k] = clashes = true;
      }
    }
    if (clashes)
      conflict(was[keyIndex], describe(mine, clash), describe(other, clash));
    kept[b] = true;
  }

  // Tags added on both sides under one key are one tag when their texts
  // agree, else a conflict; matched in order, as diff matches repeats.
  ruvo_lists::TagSource oursAdded, theirsAdded;
  std::vector<std::uint32_t> oursAddedAt, theirsAddedAt;
  for (std::size_t j = 0; j < o.baseOf.size(); ++j)
    if (o.baseOf[j] == kUnmatched)
      oursAddedAt.push_back(static_cast<std::uint32_t>(j));
  for (std::size_t j = 0; j < t.baseOf.size(); ++j)
    if (t.baseOf[j] == kUnmatched)
      theirsAddedAt.push_back(static_cast<std::uint32_t>(j));
  auto gather = [](OvTagArray& from, const std::vector<std::uint32_t>& at,
                   OvTagArray& to) {
    to.SetTagCount(static_cast<int>(at.size()));
    for (std::size_t k = 0; k < at.size(); ++k) {
      OvTag& tag = from[static_cast<int>(at[k])];
      to[static_cast<int>(k)].SetModelName(tag.GetModelName());
      to[static_cast<int>(k)].SetDCSName(tag.GetDCSName());
      to[static_cast<int>(k)].SetUnits(tag.GetUnits());
    }
  };
  gather(ours.tags, oursAddedAt, oursAdded.tags);
  gather(theirs.tags, theirsAddedAt, theirsAdded.tags);
  const KeyMatch added =
      matchByKey(oursAdded.tags, theirsAdded.tags, keyField(key));
  std::vector<bool> theirsAlsoOurs(theirsAddedAt.size(), false);
  for (std::size_t k = 0; k < theirsAddedAt.size(); ++k) {
    const std::uint32_t mate = added.oldOfNew[k];
    if (mate == kUnmatched) continue;
    theirsAlsoOurs[k] = true;
    const Texts mine = textsOf(oursAdded.tags, mate);
    const Texts other = textsOf(theirsAdded.tags, k);
    if (mine == other) continue;
    std::array<bool, 3> others{true, true, true};
    others[keyIndex] = false;
    conflict(mine[keyIndex], "added " + describe(mine, others),
             "added " + describe(other, others));
  }

  // Both sides moved tags: fine only when the tags both kept stand in the
  // same order on both.
  if (o.reordered && t.reordered) {
    std::vector<std::uint32_t> inOurs, inTheirs;
    for (std::uint32_t b : o.baseOf)
      if (b != kUnmatched && t.ofBase[b] != kGone) inOurs.push_back(b);
    for (std::uint32_t b : t.baseOf)
      if (b != kUnmatched && o.ofBase[b] != kGone) inTheirs.push_back(b);
    if (inOurs != inTheirs)
      result.conflicts.push_back(
          "conflict: the order of the tags: ours moved tags , theirs moved "
          "them differently");
  }
  if (!result.clean()) return result;

  // The skeleton is ours' order (theirs' when only theirs moved tags); the
  // other side's added tags follow, each after the tag it follows there.
  const bool theirsLead = t.reordered && !o.reordered;
  const Side& lead = theirsLead ? t : o;
  const Side& follow = theirsLead ? o : t;
  OvTagArray& leadTags = theirsLead ? theirs.tags : ours.tags;
  OvTagArray& followTags = theirsLead ? ours.tags : theirs.tags;
  const std::vector<bool> followAlsoLead = [&] {
    std::vector<bool> also(follow.baseOf.size(), false);
    if (theirsLead) {
      for (std::size_t k = 0; k < theirsAddedAt.size(); ++k)
        if (added.oldOfNew[k] != kUnmatched)
          also[oursAddedAt[added.oldOfNew[k]]] = true;
    } else {
      for (std::size_t k = 0; k < theirsAddedAt.size(); ++k)
        if (theirsAlsoOurs[k]) also[theirsAddedAt[k]] = true;
    }
    return also;
  }();
  // after[p + 1]: the follower's added tags that go after the lead's tag p.
  std::vector<std::vector<std::uint32_t>> after(lead.baseOf.size() + 1);
  std::size_t anchor = 0;
  for (std::size_t j = 0; j < follow.baseOf.size(); ++j) {
    const std::uint32_t b = follow.baseOf[j];
    if (b != kUnmatched) {
      if (lead.ofBase[b] != kGone) anchor = lead.ofBase[b] + 1;
    } else if (!followAlsoLead[j]) {
      after[anchor].push_back(static_cast<std::uint32_t>(j));
    }
  }

  std::vector<Texts> order;
  auto place = [&](std::size_t p) {
    for (std::uint32_t j : after[p]) order.push_back(textsOf(followTags, j));
  };
  place(0);
  for (std::size_t p = 0; p < lead.baseOf.size(); ++p) {
    const std::uint32_t b = lead.baseOf[p];
    if (b == kUnmatched)
      order.push_back(textsOf(leadTags, p));
    else if (kept[b])
      order.push_back(merged[b]);
    place(p + 1);
  }
  result.merged.SetTagCount(static_cast<int>(order.size()));
  for (std::size_t k = 0; k < order.size(); ++k) {
    OvTag& tag = result.merged[static_cast<int>(k)];
    tag.SetModelName(order[k][0].c_str());
    tag.SetDCSName(order[k][1].c_str());
    tag.SetUnits(order[k][2].c_str());
  }
  return result;
}

}  // namespace ruvo_review
