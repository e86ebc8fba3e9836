#include "record_matching.h"

#include <future>
#include <limits>
#include <stdexcept>

#include "beside.h"

namespace ruvo_review {

RecordClasses::RecordClasses(std::size_t expected) {
  std::size_t size = 16;
  while (size * 7 < expected * 10) size *= 2;
  slots_.resize(size);
  mask_ = size - 1;
  firsts_.reserve(expected);
  hashes_.reserve(expected);
}

void RecordClasses::grow() {
  std::vector<Slot> larger(slots_.size() * 2);
  mask_ = larger.size() - 1;
  for (std::uint32_t id = 0; id < hashes_.size(); ++id) {
    const std::uint64_t hash = hashes_[id];
    std::size_t at = hash & mask_;
    while (larger[at].id != kAbsent) at = (at + 1) & mask_;
    larger[at] = {static_cast<std::uint32_t>(hash >> 32), id};
  }
  slots_.swap(larger);
}

std::uint64_t textHash(std::string_view text) {
  // std::hash may be weak in its low bits (or give 32 bits only): mixed,
  // both the slot's index and the tag are sound.
  std::uint64_t h = std::hash<std::string_view>()(text);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

std::uint64_t combined(std::uint64_t seed, std::uint64_t hash) {
  return (seed ^ hash) * 0x9E3779B97F4A7C15ull + (seed >> 29);
}

bool sameRecord(const RecordTable& a, std::size_t i, const RecordTable& b,
                std::size_t j, std::size_t skip) {
  for (std::size_t f = 0; f < a.fields; ++f)
    if (f != skip && a.cell(i, f) != b.cell(j, f)) return false;
  return true;
}

KeyIds keyIdsOf(const RecordTable& base, const RecordTable& ours,
                const RecordTable& theirs, std::size_t key) {
  const RecordTable* tables[3] = {&base, &ours, &theirs};
  const std::size_t total = base.size() + ours.size() + theirs.size();
  if (total >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("too many records to merge");
  KeyIds ids;
  std::vector<std::uint32_t>* keys[3] = {&ids.base, &ids.ours, &ids.theirs};
  // A class's first record is numbered across the three tables in turn.
  const std::size_t starts[3] = {0, base.size(), base.size() + ours.size()};
  auto textOfFirst = [&](std::uint32_t first) {
    const std::size_t t = first >= starts[2] ? 2 : first >= starts[1] ? 1 : 0;
    return tables[t]->cell(first - starts[t], key);
  };
  // Most keys are in every input: about as many keys as base records.
  RecordClasses classes(base.size() + base.size() / 8 + 16);
  auto insert = [&](std::size_t t, std::size_t i, std::uint64_t hash) {
    const std::string_view text = tables[t]->cell(i, key);
    return classes.insert(
        hash, [&](std::uint32_t first) { return textOfFirst(first) == text; },
        static_cast<std::uint32_t>(starts[t] + i));
  };
  // The base's keys, their hashes worked out first (in ranges, on several
  // threads) so that each slot can be fetched some records ahead of its
  // use.
  {
    std::vector<std::uint64_t> hashes(base.size());
    inRanges(base.size(), 1 << 16, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i)
        hashes[i] = textHash(base.cell(i, key));
    });
    constexpr std::size_t kAhead = 16;
    ids.base.resize(base.size());
    for (std::size_t i = 0; i < base.size(); ++i) {
      if (i + kAhead < base.size()) classes.prefetch(hashes[i + kAhead]);
      ids.base[i] = insert(0, i, hashes[i]);
    }
  }
  // A side's records mostly follow the base's in its order: the base
  // record after the last one met is tried first, without a hash. The two
  // sides only look the base's keys up, each on a thread of its own; the
  // keys they add are numbered after, ours' first, in order, as if each
  // had been added where it was met.
  std::vector<std::uint32_t> added[3];
  auto follow = [&](std::size_t t) {
    const RecordTable& table = *tables[t];
    std::vector<std::uint32_t>& out = *keys[t];
    out.resize(table.size());
    std::size_t guess = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::string_view text = table.cell(i, key);
      if (guess < base.size() && base.cell(guess, key) == text) {
        out[i] = ids.base[guess++];
        continue;
      }
      out[i] = classes.find(textHash(text), [&](std::uint32_t first) {
        return textOfFirst(first) == text;
      });
      if (out[i] == kAbsent)
        added[t].push_back(static_cast<std::uint32_t>(i));
      else
        guess = classes.first(out[i]) + 1;
    }
  };
  {
    std::future<void> theirsFollowed = beside([&] { follow(2); });
    follow(1);
    theirsFollowed.get();
  }
  for (std::size_t t = 1; t < 3; ++t)
    for (std::uint32_t i : added[t])
      (*keys[t])[i] = insert(t, i, textHash(tables[t]->cell(i, key)));
  // How many records of each input have each key: the three counted apart.
  ids.count = classes.classes();
  auto count = [&ids](const std::vector<std::uint32_t>& of,
                      std::vector<std::uint32_t>& counts) {
    counts.assign(ids.count, 0);
    for (std::uint32_t k : of) ++counts[k];
  };
  std::future<void> counted[2] = {
      beside([&] { count(ids.ours, ids.oursCount); }),
      beside([&] { count(ids.theirs, ids.theirsCount); })};
  count(ids.base, ids.baseCount);
  ids.firstBase.assign(ids.count, kAbsent);
  for (std::size_t i = ids.base.size(); i-- > 0;)
    ids.firstBase[ids.base[i]] = static_cast<std::uint32_t>(i);
  for (std::future<void>& done : counted) done.get();
  return ids;
}

namespace {

// Matches the unmatched records of `baseList` with those of `sideList`
// that `eligible` lets in and `same` finds equal, each in order among its
// equals; with `uniqueOnly`, only in classes of one record on each side.
template <typename Hash, typename Same, typename Eligible>
void matchAmong(const RecordTable& base, const RecordTable& side,
                const std::vector<std::uint32_t>& baseList,
                const std::vector<std::uint32_t>& sideList, SideMatch& match,
                Hash hash, Same same, Eligible eligible,
                bool uniqueOnly = false) {
  RecordClasses classes(baseList.size());
  std::vector<std::uint32_t> next(baseList.size(), kAbsent);
  std::vector<std::uint32_t> heads, tails, counts;
  for (std::size_t p = 0; p < baseList.size(); ++p) {
    const std::uint32_t b = baseList[p];
    if (match.ofBase[b] != kAbsent || !eligible(base, b)) continue;
    const std::uint32_t id = classes.insert(
        hash(base, b),
        [&](std::uint32_t first) {
          return same(base, baseList[first], base, b);
        },
        static_cast<std::uint32_t>(p));
    if (id == heads.size()) {
      heads.push_back(static_cast<std::uint32_t>(p));
      tails.push_back(static_cast<std::uint32_t>(p));
      counts.push_back(1);
    } else {
      next[tails[id]] = static_cast<std::uint32_t>(p);
      tails[id] = static_cast<std::uint32_t>(p);
      ++counts[id];
    }
  }
  if (heads.empty()) return;
  std::vector<std::uint32_t> classOf(sideList.size(), kAbsent);
  std::vector<std::uint32_t> sideCounts(uniqueOnly ? heads.size() : 0, 0);
  for (std::size_t q = 0; q < sideList.size(); ++q) {
    const std::uint32_t s = sideList[q];
    if (match.baseOf[s] != kAbsent || !eligible(side, s)) continue;
    classOf[q] = classes.find(hash(side, s), [&](std::uint32_t first) {
      return same(base, baseList[first], side, s);
    });
    if (uniqueOnly && classOf[q] != kAbsent) ++sideCounts[classOf[q]];
  }
  for (std::size_t q = 0; q < sideList.size(); ++q) {
    const std::uint32_t id = classOf[q];
    if (id == kAbsent || heads[id] == kAbsent) continue;
    if (uniqueOnly && (counts[id] > 1 || sideCounts[id] > 1)) continue;
    const std::uint32_t b = baseList[heads[id]];
    heads[id] = next[heads[id]];
    match.ofBase[b] = sideList[q];
    match.baseOf[sideList[q]] = b;
  }
}

}  // namespace

SideMatch matchSide(const RecordTable& base, const RecordTable& side,
                    const std::vector<std::uint32_t>& baseKeys,
                    const std::vector<std::uint32_t>& sideKeys,
                    const std::vector<std::uint32_t>& baseCount,
                    const std::vector<std::uint32_t>& sideCount,
                    const std::vector<std::uint32_t>& firstBase,
                    const RecordRules& rules) {
  SideMatch match;
  match.baseOf.assign(side.size(), kAbsent);
  match.ofBase.assign(base.size(), kAbsent);
  match.untold.assign(baseCount.size(), false);
  auto repeats = [&](std::uint32_t k) {
    return baseCount[k] > 1 || sideCount[k] > 1;
  };

  // Keys that neither side repeats: one record each, matched.
  std::vector<std::uint32_t> baseRepeats, sideRepeats;
  for (std::size_t j = 0; j < side.size(); ++j) {
    const std::uint32_t k = sideKeys[j];
    if (baseCount[k] == 0) continue;
    if (repeats(k)) {
      sideRepeats.push_back(static_cast<std::uint32_t>(j));
      continue;
    }
    match.baseOf[j] = firstBase[k];
    match.ofBase[firstBase[k]] = static_cast<std::uint32_t>(j);
  }
  for (std::size_t b = 0; b < base.size(); ++b) {
    const std::uint32_t k = baseKeys[b];
    if (repeats(k) && sideCount[k] > 0)
      baseRepeats.push_back(static_cast<std::uint32_t>(b));
  }

  // A repeated key's records: first those that kept every text.
  auto all = [](const RecordTable& table, std::uint32_t i) {
    std::uint64_t h = 0;
    for (std::size_t f = 0; f < table.fields; ++f)
      h = combined(h, textHash(table.cell(i, f)));
    return h;
  };
  auto sameAll = [](const RecordTable& a, std::uint32_t i, const RecordTable& b,
                    std::uint32_t j) { return sameRecord(a, i, b, j); };
  auto any = [](const RecordTable&, std::uint32_t) { return true; };
  matchAmong(base, side, baseRepeats, sideRepeats, match, all, sameAll, any);

  const std::size_t key = rules.key, identity = rules.identity;
  if (identity != kNoField) {
    // Then those that kept the identity field, where it names something
    // and one record on each side has it.
    auto named = [identity](const RecordTable& table, std::uint32_t i) {
      return !isPlaceholder(table.cell(i, identity));
    };
    auto byIdentity = [key, identity](const RecordTable& table,
                                      std::uint32_t i) {
      return combined(textHash(table.cell(i, key)),
                      textHash(table.cell(i, identity)));
    };
    auto sameIdentity = [key, identity](const RecordTable& a, std::uint32_t i,
                                        const RecordTable& b, std::uint32_t j) {
      return a.cell(i, key) == b.cell(j, key) &&
             a.cell(i, identity) == b.cell(j, identity);
    };
    matchAmong(base, side, baseRepeats, sideRepeats, match, byIdentity,
               sameIdentity, named, true);

    // Renames: every text but the key kept.
    std::vector<std::uint32_t> baseLeft, sideLeft;
    for (std::size_t b = 0; b < base.size(); ++b)
      if (match.ofBase[b] == kAbsent)
        baseLeft.push_back(static_cast<std::uint32_t>(b));
    for (std::size_t j = 0; j < side.size(); ++j)
      if (match.baseOf[j] == kAbsent)
        sideLeft.push_back(static_cast<std::uint32_t>(j));
    if (!baseLeft.empty() && !sideLeft.empty()) {
      auto others = [key](const RecordTable& table, std::uint32_t i) {
        std::uint64_t h = 0;
        for (std::size_t f = 0; f < table.fields; ++f)
          if (f != key) h = combined(h, textHash(table.cell(i, f)));
        return h;
      };
      auto sameOthers = [key](const RecordTable& a, std::uint32_t i,
                              const RecordTable& b, std::uint32_t j) {
        return sameRecord(a, i, b, j, key);
      };
      matchAmong(base, side, baseLeft, sideLeft, match, others, sameOthers,
                 named);
    }
  }

  for (std::uint32_t j : sideRepeats)
    if (match.baseOf[j] == kAbsent) match.untold[sideKeys[j]] = true;

  std::uint32_t last = 0;
  bool anyMatched = false;
  for (std::uint32_t b : match.baseOf) {
    if (b == kAbsent) continue;
    if (anyMatched && b < last) match.reordered = true;
    last = b;
    anyMatched = true;
  }
  return match;
}

}  // namespace ruvo_review
