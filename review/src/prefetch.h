// Asking for a cache line ahead of its use, where the compiler offers it:
// the hash tables' slots are met in no order a cache could guess.
#ifndef RUVO_REVIEW_PREFETCH_H
#define RUVO_REVIEW_PREFETCH_H

namespace ruvo_review {

inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_PREFETCH_H
