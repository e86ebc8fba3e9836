// Every allocation an operation makes is made to fail in turn, k = 1, 2, ...
// until the operation succeeds: the failure must surface (std::bad_alloc, or
// -1 from Serialize), nothing may leak, the source must be unchanged and the
// result in the state its contract gives for that point. Each operation runs
// twice: with only the k-th allocation failing, and with every allocation
// from the k-th on failing, so that the failure path cannot lean on memory.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "OvRTArchive.h"
#include "OvTagArray.h"
#include "counting_new.h"
#include "tag_texts.h"
#include "unsized_stream.h"

namespace {

using ruvo_test::StoredBytes;
using ruvo_test::TextsOf;

// Past the heap threshold of any std::string, so each copy allocates.
const std::string kLong = "-a text long enough to live on the heap";

OvTagArray sample(int count, const char* prefix) {
  OvTagArray tags;
  tags.SetTagCount(count);
  for (int i = 0; i < count; ++i) {
    const std::string n = prefix + std::to_string(i);
    tags[i].SetModelName((n + ".m").c_str());
    tags[i].SetDCSName((n + kLong).c_str());
    tags[i].SetUnits(i % 2 ? "kg" : ("u" + n + kLong).c_str());
  }
  return tags;
}

enum class Ended { kSucceeded, kBadAlloc, kMinusOne, kArchiveError, kOther };

struct Outcome {
  Ended ended;
  bool injected;  // an allocation was made to fail
};

class AllocationFailure : public testing::TestWithParam<bool> {
 protected:
  // Runs `op` with allocation k failing (and, persistent, all after it).
  template <class Op>
  Outcome run(long k, Op&& op) {
    Ended ended = Ended::kSucceeded;
    ruvo_test::FailAllocation(k, GetParam());
    try {
      op();
    } catch (const std::bad_alloc&) {
      ended = Ended::kBadAlloc;
    } catch (int failure) {
      ended = failure == -1 ? Ended::kMinusOne : Ended::kOther;
    } catch (const OvRTArchiveError&) {
      ended = Ended::kArchiveError;
    } catch (...) {
      ended = Ended::kOther;
    }
    const bool injected = ruvo_test::StopFailing();
    return {ended, injected};
  }

  // Calls step(k) for k = 1, 2, ... until it returns true (the operation
  // succeeded with no allocation failing), checking after each that nothing
  // is left allocated. Returns how many allocations were made to fail.
  template <class Step>
  long untilSuccess(Step step) {
    for (long k = 1; k <= 100000; ++k) {
      SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
      const long live = ruvo_test::LiveAllocations();
      const bool done = step(k);
      EXPECT_EQ(ruvo_test::LiveAllocations(), live) << "leaked";
      if (done || HasFailure()) return k - 1;
    }
    ADD_FAILURE() << "never succeeded";
    return -1;
  }
};

INSTANTIATE_TEST_SUITE_P(, AllocationFailure, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "EveryAllocationFromThere"
                                             : "OneAllocation";
                         });

TEST_P(AllocationFailure, SetTagCountLeavesTheArrayAsItWas) {
  const long failures = untilSuccess([&](long k) {
    OvTagArray tags = sample(3, "s");
    OvTagArray sharer(tags);
    const std::vector<std::string> before = TextsOf(tags);
    const Outcome o = run(k, [&] { tags.SetTagCount(5); });
    EXPECT_EQ(TextsOf(sharer), before);
    if (o.ended == Ended::kSucceeded) {
      EXPECT_EQ(tags.GetTagCount(), 5);
      EXPECT_STREQ(tags[4].GetDCSName(), "Unknown");
      return !o.injected;
    }
    EXPECT_EQ(o.ended, Ended::kBadAlloc);
    EXPECT_EQ(TextsOf(tags), before);
    EXPECT_EQ(&tags[0], &sharer[0]) << "gave up its block";
    return false;
  });
  EXPECT_GT(failures, 0);
}

TEST_P(AllocationFailure, DeepCopyLeavesTheSourceAlone) {
  const long failures = untilSuccess([&](long k) {
    OvTagArray source = sample(3, "d");
    const std::vector<std::string> before = TextsOf(source);
    std::optional<OvTagArray> copy;
    const Outcome o = run(k, [&] { copy.emplace(source, true); });
    EXPECT_EQ(TextsOf(source), before);
    if (o.ended == Ended::kSucceeded) {
      EXPECT_EQ(TextsOf(*copy), before);
      EXPECT_NE(&(*copy)[0], &source[0]);
      return !o.injected;
    }
    EXPECT_EQ(o.ended, Ended::kBadAlloc);
    return false;
  });
  EXPECT_GT(failures, 0);
}

TEST_P(AllocationFailure, MaskSelectionLeavesTheSourceAlone) {
  struct MaskCase {
    const char* what;
    std::vector<int> mask;
    std::vector<int> selected;
  };
  const MaskCase cases[] = {
      {"empty mask", {}, {0, 1, 2, 3}},
      {"some selected", {0, 1, 0, 7, 1}, {1, 3}},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.what);
    const long failures = untilSuccess([&](long k) {
      OvTagArray source = sample(4, "m");
      OvMathLA::vector<int> mask(static_cast<int>(c.mask.size()));
      for (int j = 0; j < mask.size(); ++j) mask[j] = c.mask[j];
      const std::vector<std::string> before = TextsOf(source);
      std::optional<OvTagArray> selection;
      const Outcome o = run(k, [&] { selection.emplace(source, mask); });
      EXPECT_EQ(TextsOf(source), before);
      if (o.ended == Ended::kSucceeded) {
        std::vector<std::string> expected;
        for (int j : c.selected)
          expected.insert(expected.end(), before.begin() + 3 * j,
                          before.begin() + 3 * j + 3);
        EXPECT_EQ(TextsOf(*selection), expected);
        return !o.injected;
      }
      EXPECT_EQ(o.ended, Ended::kBadAlloc);
      return false;
    });
    EXPECT_GT(failures, 0);
  }
}

TEST_P(AllocationFailure, TagCopyLeavesTheSourceAlone) {
  const long failures = untilSuccess([&](long k) {
    OvTagArray holder = sample(1, "c");
    const OvTag& source = holder[0];
    const std::vector<std::string> before = TextsOf(source);
    std::optional<OvTag> copy;
    const Outcome o = run(k, [&] { copy.emplace(source); });
    EXPECT_EQ(TextsOf(source), before);
    if (o.ended == Ended::kSucceeded) {
      EXPECT_EQ(TextsOf(*copy), before);
      return !o.injected;
    }
    EXPECT_EQ(o.ended, Ended::kBadAlloc);
    return false;
  });
  EXPECT_GT(failures, 0);
}

TEST_P(AllocationFailure, TagAssignmentStopsAtTheFieldThatFailed) {
  const long failures = untilSuccess([&](long k) {
    OvTagArray holder = sample(2, "a");
    const OvTag& source = holder[0];
    OvTag& target = holder[1];
    target.SetModelName(("old" + kLong).c_str());
    const std::vector<std::string> from = TextsOf(source);
    const std::vector<std::string> old = TextsOf(target);
    const Outcome o = run(k, [&] { target = source; });
    EXPECT_EQ(TextsOf(source), from);
    if (o.ended == Ended::kSucceeded) {
      EXPECT_EQ(TextsOf(target), from);
      return !o.injected;
    }
    EXPECT_EQ(o.ended, Ended::kBadAlloc);
    // Fields are assigned in order: the first few are new, the rest old.
    const std::vector<std::string> now = TextsOf(target);
    std::size_t assigned = 0;
    while (assigned < 3 && now[assigned] == from[assigned]) ++assigned;
    for (std::size_t f = assigned; f < 3; ++f) EXPECT_EQ(now[f], old[f]);
    return false;
  });
  EXPECT_GT(failures, 0);
}

TEST_P(AllocationFailure, SharingAndAssigningArraysNeverAllocate) {
  const long failures = untilSuccess([&](long k) {
    OvTagArray source = sample(2, "h");
    OvTagArray target = sample(1, "t");
    const Outcome o = run(k, [&] {
      OvTagArray shared(source);
      target = shared;
    });
    EXPECT_EQ(o.ended, Ended::kSucceeded);
    EXPECT_EQ(&target[0], &source[0]);
    return !o.injected;
  });
  EXPECT_EQ(failures, 0);
}

// How far a failed load into an array that held `old` (shared with
// `sharer`) got, by the loader's promise: -1 when the array is as it was,
// else the number of texts of `texts` loaded before the failure, every text
// after them at its default. -2 when the array is in neither state.
int loadProgress(OvTagArray& tags, OvTagArray& sharer,
                 const std::vector<std::string>& texts,
                 const std::vector<std::string>& old) {
  const std::vector<std::string> now = TextsOf(tags);
  if (now == old && &tags[0] == &sharer[0]) return -1;
  if (now.size() != texts.size()) return -2;
  std::size_t loaded = 0;
  while (loaded < now.size() && now[loaded] == texts[loaded]) ++loaded;
  for (std::size_t f = loaded; f < now.size(); ++f)
    if (now[f] != (f % 3 == 0 ? "" : "Unknown")) return -2;
  return static_cast<int>(loaded);
}

TEST_P(AllocationFailure, LoadingASmallArchiveStopsInAPromisedState) {
  OvTagArray source = sample(3, "l");
  const std::string bytes = StoredBytes(source);
  const std::vector<std::string> texts = TextsOf(source);
  int progress = -1;
  const long failures = untilSuccess([&](long k) {
    OvTagArray tags = sample(2, "old");
    OvTagArray sharer(tags);
    const std::vector<std::string> old = TextsOf(tags);
    bool archiveMade = false;
    const Outcome o = run(k, [&] {
      std::istringstream in(bytes);
      OvRTArchive ar(in);
      archiveMade = true;
      ar >> tags;
    });
    EXPECT_EQ(TextsOf(sharer), old);
    const int now = loadProgress(tags, sharer, texts, old);
    EXPECT_NE(now, -2) << "neither as it was nor partly loaded";
    EXPECT_GE(now, progress) << "a later failure got less far";
    progress = now;
    if (o.ended == Ended::kSucceeded) {
      EXPECT_EQ(TextsOf(tags), texts);
      return !o.injected;
    }
    EXPECT_EQ(o.ended, archiveMade ? Ended::kMinusOne : Ended::kBadAlloc);
    return false;
  });
  EXPECT_GT(failures, 0);
}

TEST_P(AllocationFailure, LoadingPastTheTrustedCountChangesNothingUntilDone) {
  // 70000 tags load into a block that grows as they arrive; the array takes
  // it only when all are in. Some texts live on the heap, so that loading
  // them can fail too.
  OvTagArray source;
  source.SetTagCount(70000);
  for (int i = 0; i < 70000; i += 5000)
    source[i].SetModelName((std::to_string(i) + kLong).c_str());
  source[69999].SetUnits("last");
  const std::string bytes = StoredBytes(source);
  untilSuccess([&](long k) {
    OvTagArray tags = sample(2, "old");
    OvTagArray sharer(tags);
    const Outcome o = run(k, [&] {
      std::istringstream in(bytes);
      OvRTArchive ar(in);
      ar >> tags;
    });
    if (o.ended == Ended::kSucceeded) {
      EXPECT_EQ(tags.GetTagCount(), 70000);
      EXPECT_STREQ(tags[69999].GetUnits(), "last");
      EXPECT_STREQ(tags[65000].GetModelName(), ("65000" + kLong).c_str());
      return !o.injected;
    }
    EXPECT_TRUE(o.ended == Ended::kMinusOne || o.ended == Ended::kBadAlloc);
    EXPECT_EQ(&tags[0], &sharer[0]) << "a failed load changed the array";
    EXPECT_EQ(tags.GetTagCount(), 2);
    return false;
  });
}

// A stream that holds every tag the count claims lets the block be made
// whole at once; one that cannot say grows it as the tags arrive.
TEST(LoadingBlocks, OneBlockWhenTheStreamHoldsTheTagsElseItGrows) {
  OvTagArray source = sample(70000, "t");
  const std::string bytes = StoredBytes(source);
  for (bool sized : {true, false}) {
    SCOPED_TRACE(sized ? "sized" : "unsized");
    std::istringstream sizedIn(bytes);
    ruvo_test::UnsizedStream unsizedIn(bytes);
    OvRTArchive ar(sized ? static_cast<std::istream&>(sizedIn) : unsizedIn);
    OvTagArray tags;
    const long before = ruvo_test::ArrayAllocations();
    ar >> tags;
    EXPECT_EQ(ruvo_test::ArrayAllocations() - before, sized ? 1 : 2);
    EXPECT_EQ(TextsOf(tags), TextsOf(source));
  }
}

TEST_P(AllocationFailure, AStoreThatRanOutOfMemoryIsNeverASuccess) {
  OvTagArray source = sample(3, "w");
  const std::string whole = StoredBytes(source);
  const std::vector<std::string> before = TextsOf(source);
  const long failures = untilSuccess([&](long k) {
    std::string bytes;
    const Outcome o = run(k, [&] {
      std::ostringstream out;
      OvRTArchive ar(out);
      ar << source;
      ar.Flush();
      bytes = out.str();
    });
    EXPECT_EQ(TextsOf(source), before);
    if (o.ended == Ended::kSucceeded) {
      EXPECT_EQ(bytes, whole) << "reported success for a damaged store";
      return !o.injected;
    }
    EXPECT_NE(o.ended, Ended::kOther);
    return false;
  });
  EXPECT_GT(failures, 0);
}

}  // namespace
