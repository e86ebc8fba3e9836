// The handle's layout is fixed: five fields in order, m_size, m_data,
// m_reserved, m_refCount, m_lock, with 32-bit size, count and lock words.
// On the 32-bit Windows target that is five 32-bit words with no padding.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "OvMathLA/vector.h"

namespace {

// Reaches the protected fields; adds none, so it is laid out as the handle.
struct Fields : OvMathLA::vector<int> {
  static constexpr std::size_t size() { return offsetof(Fields, m_size); }
  static constexpr std::size_t data() { return offsetof(Fields, m_data); }
  static constexpr std::size_t reserved() {
    return offsetof(Fields, m_reserved);
  }
  static constexpr std::size_t refCount() {
    return offsetof(Fields, m_refCount);
  }
  static constexpr std::size_t lock() { return offsetof(Fields, m_lock); }
  using SizeWord = decltype(m_size);
  using ReservedWord = decltype(m_reserved);
  using CountWord = std::remove_pointer_t<decltype(m_refCount)>;
  using LockWord = std::remove_pointer_t<decltype(m_lock)>;
};
static_assert(sizeof(Fields) == sizeof(OvMathLA::vector<int>));

TEST(HandleLayout, WordsAreThirtyTwoBits) {
  EXPECT_EQ(sizeof(Fields::SizeWord), 4u);
  EXPECT_EQ(sizeof(Fields::ReservedWord), 4u);
  EXPECT_EQ(sizeof(Fields::CountWord), 4u);
  EXPECT_TRUE(std::is_signed_v<Fields::CountWord>);
  EXPECT_EQ(sizeof(Fields::LockWord), 4u);
  EXPECT_TRUE(Fields::LockWord::is_always_lock_free);
}

TEST(HandleLayout, FieldsInTheirFixedOrder) {
  EXPECT_EQ(Fields::size(), 0u);
  EXPECT_LT(Fields::size(), Fields::data());
  EXPECT_LT(Fields::data(), Fields::reserved());
  EXPECT_LT(Fields::reserved(), Fields::refCount());
  EXPECT_LT(Fields::refCount(), Fields::lock());
}

TEST(HandleLayout, FiveThirtyTwoBitWordsOnAThirtyTwoBitTarget) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "not a 32-bit target";
  EXPECT_EQ(sizeof(OvMathLA::vector<int>), 5 * sizeof(std::uint32_t));
  EXPECT_EQ(Fields::data(), 4u);
  EXPECT_EQ(Fields::reserved(), 8u);
  EXPECT_EQ(Fields::refCount(), 12u);
  EXPECT_EQ(Fields::lock(), 16u);
}

}  // namespace
