/*
 * Pins down a reference-counted array handle: its size, when a block is shared, copied or wrapped,
 * when elements die, and how indexing, failures and locking behave. Many cases use Counted, whose
 * tallies of constructions, assignments and destructions show ownership from outside, while Peek
 * reads and sets a handle's count. The fixture resets the tallies before each case, so the
 * expected numbers are absolute.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "OvMathLA/vector.h"
#include "counted.h"

using OvMathLA::vector;

// Defined in vector_second_unit.cpp: the header works from two units.
int sum_in_second_unit(vector<int> v);

namespace {

class VectorTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::reset(); }
  using P = Peek<Counted>;
};

TEST_F(VectorTest, HandleIsExactlyFiveFields) {
  struct Five {
    std::int32_t size;
    int* data;
    std::int32_t reserved;
    std::int32_t* count;
    void* lock;
  };
  // Compares sizes with the platform's own padding: on a usual 64-bit build each int32 before a
  // pointer is padded to 8 bytes, giving 40.
  EXPECT_EQ(sizeof(vector<int>), sizeof(Five));
  EXPECT_EQ(sizeof(vector<int>::lock_word), 4u);
  EXPECT_FALSE(std::is_polymorphic_v<vector<int>>);
  // The length constructor must stay explicit, or an int argument would silently become a vector.
  EXPECT_FALSE((std::is_convertible_v<int, vector<int>>));
}

TEST_F(VectorTest, CreateWithNoElementsIsEmptyWhateverTheSource) {
  Counted storage[2];
  for (int count : {0, -1, -100}) {
    SCOPED_TRACE(count);
    vector<Counted> a(count, storage, 0), b(count, storage, 1);
    EXPECT_TRUE(P::empty(a));
    EXPECT_TRUE(P::empty(b));
  }
  // Both constructions are the elements of storage itself; the six handles added none.
  EXPECT_EQ(Counted::constructed, 2);
  EXPECT_EQ(Counted::assigned, 0);
}

TEST_F(VectorTest, CountedBlockOfDefaultsOrCopiesOfTheSource) {
  Counted source[3];
  source[0].value = 10;
  source[2].value = 12;
  {
    vector<Counted> fresh(3);
    EXPECT_TRUE(P::counted(fresh));
    EXPECT_EQ(P::count(fresh), 1);
    EXPECT_EQ(fresh[2].value, 0);

    vector<Counted> copied(3, source, 0);
    EXPECT_NE(copied.data(), source);
    EXPECT_EQ(copied[0].value, 10);
    EXPECT_EQ(copied[2].value, 12);
    // One assignment for each element of copied; fresh caused none.
    EXPECT_EQ(Counted::assigned, 3);

    // wrap set but nothing to wrap: a fresh block as well.
    vector<Counted> nothing(2, nullptr, 1);
    EXPECT_TRUE(P::counted(nothing));
    EXPECT_EQ(Counted::alive(), 3 + 3 + 3 + 2);
  }
  EXPECT_EQ(Counted::alive(), 3);
}

TEST_F(VectorTest, BlockDiesExactlyWithItsLastHandle) {
  auto* a = new vector<Counted>(4);
  auto* b = new vector<Counted>(*a);
  vector<Counted> c;
  c = *b;
  // Three handles share the block, and the two deletes below bring the count to 1 without
  // destroying an element.
  EXPECT_EQ(P::count(c), 3);
  EXPECT_EQ(a->data(), c.data());
  delete a;
  delete b;
  EXPECT_EQ(P::count(c), 1);
  EXPECT_EQ(Counted::destroyed, 0);
  c[1].value = 5;
  EXPECT_EQ(c[1].value, 5);
  // Drops the last reference, so the four elements die here and not at the end of the scope.
  c = vector<Counted>();
  EXPECT_EQ(Counted::destroyed, 4);
  EXPECT_TRUE(P::empty(c));
}

TEST_F(VectorTest, SharedCopySeesChangesDeepCopyDoesNot) {
  vector<Counted> a(3);
  vector<Counted> shared(a, 0);
  vector<Counted> deep(a, 7);  // any non-zero flag is set
  a[1].value = 42;
  EXPECT_EQ(shared[1].value, 42);
  EXPECT_EQ(deep[1].value, 0);
  EXPECT_EQ(P::count(a), 2);
  EXPECT_EQ(P::count(deep), 1);
}

TEST_F(VectorTest, SelfAssignmentChangesNothing) {
  vector<Counted> a(2);
  vector<Counted>& same = a;
  // Releasing the old block before taking the new one would bring the count from 1 to 0 and free
  // elements still in use.
  a = same;
  EXPECT_EQ(P::count(a), 1);
  EXPECT_TRUE(P::counted(a));
  EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(VectorTest, AssigningAHandleOfTheSameBlockKeepsTheBlock) {
  vector<Counted> a(2);
  vector<Counted> b(a);
  b = a;
  EXPECT_EQ(P::count(a), 2);
  EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(VectorTest, CopiesOfAnEmptyHandleAreEmpty) {
  vector<Counted> empty;
  vector<Counted> copy(empty);
  vector<Counted> deep(empty, 1);
  // Starts with a block of its own, so that assigning the empty handle has to release three
  // elements.
  vector<Counted> assigned(3);
  assigned = empty;
  EXPECT_TRUE(P::empty(copy));
  EXPECT_TRUE(P::empty(deep));
  EXPECT_TRUE(P::empty(assigned));
  EXPECT_EQ(Counted::alive(), 0);
}

TEST_F(VectorTest, WrappingHandlesNeverCopyOrFreeTheCallersStorage) {
  Counted storage[5];
  storage[2].value = 9;
  {
    vector<Counted> wrap(5, storage, 1);
    vector<Counted> copy(wrap);
    vector<Counted> assigned;
    assigned = copy;
    EXPECT_EQ(wrap.data(), storage);
    EXPECT_EQ(copy.data(), storage);
    EXPECT_EQ(assigned.data(), storage);
    EXPECT_EQ(Counted::constructed, 5);

    vector<Counted> deep(wrap, 1);
    EXPECT_TRUE(P::counted(deep));
    EXPECT_NE(deep.data(), storage);
    EXPECT_EQ(deep[2].value, 9);
  }
  EXPECT_EQ(Counted::destroyed, 5);  // the deep copy's, not the storage
}

TEST_F(VectorTest, NewElementsOfPlainTypesAreZero) {
  {
    // Leaves -1 in freed memory of the same size, which the allocator may hand to fresh, so
    // uncleared elements would show.
    vector<int> used(4096);
    for (int i = 0; i < used.size(); ++i) used[i] = -1;
  }
  vector<int> fresh(4096);
  for (int i = 0; i < fresh.size(); ++i) ASSERT_EQ(fresh[i], 0) << i;
}

TEST_F(VectorTest, IndexWrapsAroundBothWays) {
  vector<int> v(5);
  for (int i = 0; i < 5; ++i) v[i] = i;
  EXPECT_EQ(&v[7], &v[2]);
  EXPECT_EQ(&v[5], &v[0]);
  EXPECT_EQ(v[-1], 4);
  // -7 % 5 is -2 in C++, and adding 5 gives index 3.
  EXPECT_EQ(v[-7], 3);
  // INT32_MIN % 5 is -3, so the expected value is 2; negating the index first would overflow.
  EXPECT_EQ(v[INT32_MIN], INT32_MIN % 5 + 5);
  const vector<int>& cv = v;
  EXPECT_EQ(cv[12], 2);
}

TEST_F(VectorTest, IndexingAnEmptyHandleThrows) {
  vector<int> v;
  EXPECT_THROW(v[0], std::out_of_range);
}

TEST_F(VectorTest, NegativeCountIsStepped) {
  // Other code may mark a block as not owning its elements by a negative
  // count; sharing keeps the sign and the last release leaves them alone.
  Counted* elements;
  {
    vector<Counted> a(2);
    elements = a.data();
    P::setCount(a, -1);
    {
      vector<Counted> b(a);
      EXPECT_EQ(P::count(a), -2);
    }
    EXPECT_EQ(P::count(a), -1);
  }
  EXPECT_EQ(Counted::destroyed, 0);
  // The handles left these elements alone, so the test frees them through the pointer it saved.
  delete[] elements;
}

TEST_F(VectorTest, AZeroCountStillFreesItsElements) {
  {
    vector<Counted> a(2);
    P::setCount(a, 0);
  }
  EXPECT_EQ(Counted::alive(), 0);
}

struct ThrowsOnThirdCopy {
  static inline int assignments = 0;
  static inline int alive = 0;
  ThrowsOnThirdCopy() { ++alive; }
  ~ThrowsOnThirdCopy() { --alive; }
  ThrowsOnThirdCopy& operator=(const ThrowsOnThirdCopy&) {
    if (++assignments == 3) throw std::bad_alloc();
    return *this;
  }
};

TEST_F(VectorTest, AFailedDeepCopyGivesEverythingBack) {
  vector<ThrowsOnThirdCopy> src(5);
  // The copy throws at its third assignment; the five elements still alive are src's own, so those
  // of the new block were destroyed.
  EXPECT_THROW((vector<ThrowsOnThirdCopy>(src, 1)), std::bad_alloc);
  EXPECT_EQ(ThrowsOnThirdCopy::alive, 5);
}

TEST_F(VectorTest, AnImpossibleLengthFailsAsBadAlloc) {
  // Big enough that INT32_MAX of them overflow the byte count anywhere.
  struct Big {
    // On a 64-bit build this is about 2^53 bytes, and 2^31 of them come to about 2^84.
    char bytes[PTRDIFF_MAX / 1024];
  };
  EXPECT_THROW((vector<Big>(INT32_MAX)), std::bad_alloc);
}

TEST_F(VectorTest, WorksFromTwoTranslationUnits) {
  vector<int> v(3);
  v[0] = 1;
  v[1] = 2;
  v[2] = 3;
  // Passing by value makes a second handle for the call; the count of 1 afterwards shows that it
  // was released.
  EXPECT_EQ(sum_in_second_unit(v), 6);
  EXPECT_EQ(Peek<int>::count(v), 1);
}

TEST_F(VectorTest, LockIsNotCountedAndUnlockFreesIt) {
  struct Locker : vector<int> {
    using vector<int>::vector;
    void take() { lock(); }
    void give() { unlock(); }
    std::uint32_t word() { return m_lock->load(); }
  };
  Locker v(1);
  v.take();
  EXPECT_NE(v.word(), 0u);
  v.take();  // the holder passes straight through
  // One give is enough after two takes, so the lock keeps no depth.
  v.give();
  EXPECT_EQ(v.word(), 0u);
}

}  // namespace
