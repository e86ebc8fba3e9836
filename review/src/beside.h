// Work started on a thread of its own beside this one's, or left for the
// caller's get() where no thread can start (the process is at its limit
// of threads, or of address space for a thread's stack): a review is never
// refused for want of a thread.
#ifndef RUVO_REVIEW_BESIDE_H
#define RUVO_REVIEW_BESIDE_H

#include <algorithm>
#include <cstddef>
#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Calls work(begin, end) for consecutive ranges that cover [0, count),
// each of at least `least` items, on up to as many threads as the machine
// has cores (at most 8), the caller's among them. The ranges share no item,
// so `work` may write to the items of its own range alone.
template <typename Work>
void inRanges(std::size_t count, std::size_t least, Work work) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t parts = std::max<std::size_t>(
      1, std::min({cores, std::size_t{8}, count / least}));
  const std::size_t step = count / parts;
  std::vector<std::future<void>> others;
  for (std::size_t p = 1; p < parts; ++p) {
    const std::size_t begin = p * step;
    const std::size_t end = p + 1 == parts ? count : begin + step;
    others.push_back(beside([&work, begin, end] { work(begin, end); }));
  }
  work(std::size_t{0}, parts > 1 ? step : count);
  for (std::future<void>& done : others) done.get();
}

}  // namespace ruvo_review

#endif  // RUVO_REVIEW_BESIDE_H
