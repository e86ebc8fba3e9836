// Work started on a thread of its own beside this one's, or left for the
// caller's get() where no thread can start (the process is at its limit
// of threads, or of address space for a thread's stack): a review is never
// refused for want of a thread.
#ifndef RUVO_REVIEW_BESIDE_H
#define RUVO_REVIEW_BESIDE_H

#include <future>
#include <system_error>
#include <utility>

namespace ruvo_review {

template <typename Work>
auto beside(Work work, std::launch how = std::launch::async) {
  if (how == std::launch::async) {
    try {
      return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
      // resource_unavailable_try_again: done on get() instead.
    }
  }
  return std::async(std::launch::deferred, std::move(work));
}

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_BESIDE_H
