// diffTags works out NEW's key hashes on a thread of its own while OLD's
// fill the table: run under ThreadSanitizer (label concurrency).
#include <gtest/gtest.h>

#include "ruvo_review/diff.h"
#include "tag_sources.h"

namespace {

TEST(DiffThreads, MatchesEveryTagWhateverTheOrder) {
  TagRows rows;
  for (int i = 0; i < 5000; ++i)
    rows.push_back({"tag" + std::to_string(i), "D" + std::to_string(i), "kW"});
  TagRows reversed(rows.rbegin(), rows.rend());
  ruvo_lists::TagSource before = sourceOf("old", rows);
  ruvo_lists::TagSource after = sourceOf("new", reversed);
  for (ruvo_review::Key key :
       {ruvo_review::Key::kModel, ruvo_review::Key::kDcs}) {
    const ruvo_review::DiffResult diff =
        ruvo_review::diffTags(before, after, key);
    EXPECT_EQ(diff.summary.moved, 4999u);
    EXPECT_EQ(diff.summary.unchanged, 1u);
    for (std::size_t j = 0; j < diff.oldOfNew.size(); ++j)
      ASSERT_EQ(diff.oldOfNew[j], 4999 - j);
  }
}

}  // namespace
