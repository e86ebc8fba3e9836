// An element type that counts its constructions, copies and destructions, so
// tests can see exactly when a block's elements live and die.
#ifndef RUVO_TESTS_COUNTED_H
#define RUVO_TESTS_COUNTED_H

#include "OvMathLA/vector.h"

struct Counted {
  static inline int constructed = 0;
  static inline int destroyed = 0;
  static inline int assigned = 0;
  static void reset() { constructed = destroyed = assigned = 0; }
  static int alive() { return constructed - destroyed; }

  Counted() { ++constructed; }
  Counted(const Counted& o) : value(o.value) { ++constructed; }
  Counted& operator=(const Counted& o) {
    value = o.value;
    ++assigned;
    return *this;
  }
  ~Counted() { ++destroyed; }

  int value = 0;
};

// Exposes a handle's fields and its count, which the interface keeps
// protected.
template <class T>
struct Peek : OvMathLA::vector<T> {
  using Base = OvMathLA::vector<T>;
  static Peek& of(Base& v) { return static_cast<Peek&>(v); }
  static int count(Base& v) { return *of(v).m_refCount; }
  static void setCount(Base& v, int count) { *of(v).m_refCount = count; }
  static bool counted(Base& v) {
    return of(v).m_data && of(v).m_refCount && of(v).m_lock;
  }
  static bool empty(Base& v) {
    Peek& p = of(v);
    return p.m_size == 0 && !p.m_data && p.m_reserved == 0 && !p.m_refCount &&
           !p.m_lock;
  }
};

#endif  // RUVO_TESTS_COUNTED_H
