// OvMathLA::vector<T>: a handle on a reference-counted block of elements.
//
// Copying a handle shares its block (the count rises by one); a deep copy
// builds a new block of copied elements. The block is destroyed with the
// last handle that shares it. A handle may also wrap storage that belongs to
// the caller, which it never counts, locks or frees.
//
// Thread safety: handles that share one block may be copied, assigned and
// destroyed on different threads at once; the block's spin lock guards only
// that sharing. Reading and writing elements is the caller's to serialise.
//
// Layout, fixed: five fields, m_size, m_data, m_reserved, m_refCount, m_lock.
// The count's magnitude is the number of sharing handles; a negative count
// means the handles do not own the elements (nothing here makes one).
#ifndef OVMATHLA_VECTOR_H
#define OVMATHLA_VECTOR_H

#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "OvMathLA/detail/thread.h"

namespace OvMathLA {

template <class T>
class vector {
 public:
  using lock_word = std::atomic<std::uint32_t>;
  static_assert(sizeof(lock_word) == 4 && lock_word::is_always_lock_free,
                "the lock word must be a lock-free 32-bit atomic");

  // An empty handle.
  vector() noexcept
      : m_size(0),
        m_data(nullptr),
        m_reserved(0),
        m_refCount(nullptr),
        m_lock(nullptr) {}

  // count <= 0: an empty handle. With `wrap` set and a non-null `source`: a
  // handle on the caller's `source`, which must outlive every copy of it.
  // Otherwise a new block of `count` default elements, copy-assigned from
  // source[0..count) when `source` is non-null. Throws std::bad_alloc.
  explicit vector(int count, T* source = nullptr, int wrap = 0) {
    create(count, source, wrap);
  }

  // A deep copy when `deep` is non-zero, else a shared copy of `other`.
  vector(const vector& other, int deep = 0) {
    if (deep)
      create(other.m_size, other.m_data, 0);
    else
      share(other);
  }

  // Shares `other`'s block, giving up this handle's own first.
  vector& operator=(const vector& other) {
    if (&other == this) return *this;
    release();
    share(other);
    return *this;
  }

  ~vector() { release(); }

  int size() noexcept { return m_size; }
  int size() const noexcept { return m_size; }

  // The element at index i modulo size(); a negative index counts from the
  // end (-1 is the last element). Throws std::out_of_range when empty.
  T& operator[](int i) { return m_data[wrapped(i)]; }
  const T& operator[](int i) const { return m_data[wrapped(i)]; }

  // The first element, for walking all size() elements without wrapping.
  T* data() noexcept { return m_data; }
  const T* data() const noexcept { return m_data; }

 protected:
  void create(int count, T* source, int wrap) {
    m_reserved = 0;
    if (count <= 0) {
      m_size = 0;
      m_data = nullptr;
      m_refCount = nullptr;
      m_lock = nullptr;
      return;
    }
    if (wrap && source) {
      m_data = source;
      m_refCount = nullptr;
      m_lock = nullptr;
    } else {
      // A constructor that throws never runs the destructor: give back
      // whatever was allocated before the failure here.
      lock_word* lockWord = new lock_word(0);
      std::int32_t* countWord = nullptr;
      T* elements = nullptr;
      try {
        countWord = new std::int32_t;
        // Value-initialised: the same default construction for class types,
        // and zeros rather than indeterminate values for int masks.
        elements = new T[static_cast<std::size_t>(count)]();
        *countWord = 1;
        if (source)
          for (int k = 0; k < count; ++k) elements[k] = source[k];
      } catch (...) {
        delete[] elements;
        delete countWord;
        delete lockWord;
        throw;
      }
      m_lock = lockWord;
      m_refCount = countWord;
      m_data = elements;
    }
    m_size = count;
  }

  void release() noexcept {
    lock();
    if (m_refCount) {
      std::int32_t& count = *m_refCount;
      if (count > 1 || count < -1) {
        count += count > 0 ? -1 : 1;
        unlock();
        m_refCount = nullptr;
        m_data = nullptr;
        m_lock = nullptr;
      } else {
        if (count >= 0 && m_data) {
          delete[] m_data;
          m_data = nullptr;
        }
        delete m_refCount;
        m_refCount = nullptr;
        if (m_lock) {
          unlock();
          delete m_lock;
          m_lock = nullptr;
        }
      }
    }
    unlock();
  }

  // Spins until the block's lock word holds this thread's id. Not counted: a
  // holder passes straight through. The compare-exchange and the exchange in
  // unlock() are sequentially consistent (full barriers), so the plain count
  // and fields read under the lock are ordered inside it.
  void lock() const noexcept {
    if (!m_lock) return;
    const std::uint32_t self = detail::current_thread_id();
    for (;;) {
      // On failure the exchange reads the word atomically into `expected`,
      // which is the re-read: equal to `self` when this thread holds it.
      std::uint32_t expected = 0;
      if (m_lock->compare_exchange_strong(expected, self) || expected == self)
        return;
      detail::yield_processor();
    }
  }

  void unlock() const noexcept {
    if (m_lock) m_lock->exchange(0);
  }

  std::int32_t m_size;
  T* m_data;
  std::int32_t m_reserved;
  std::int32_t* m_refCount;
  lock_word* m_lock;

 private:
  void share(const vector& other) noexcept {
    other.lock();
    m_size = other.m_size;
    m_reserved = other.m_reserved;
    m_data = other.m_data;
    m_refCount = other.m_refCount;
    m_lock = other.m_lock;
    if (m_size <= 0 || !m_data) {
      m_size = 0;
      m_data = nullptr;
      m_reserved = 0;
      m_refCount = nullptr;
      m_lock = nullptr;
    } else if (m_refCount) {
      *m_refCount += *m_refCount >= 0 ? 1 : -1;
    }
    other.unlock();
  }

  int wrapped(int i) const {
    if (m_size <= 0) throw std::out_of_range("OvMathLA::vector: empty");
    const int r = i % m_size;
    return r < 0 ? r + m_size : r;
  }
};

}  // namespace OvMathLA

#endif  // OVMATHLA_VECTOR_H
