#include "ruvo_review/inputs.h"

#include <chrono>
#include <future>

#include "beside.h"

namespace ruvo_review {

std::pair<ruvo_lists::TagSource, ruvo_lists::TagSource> readBoth(
    const std::string& before, const std::string& after,
    const ruvo_lists::ListReading& reading) {
  // Reading (and, for a list, parsing) is most of a diff's time, and the
  // two files share nothing: OLD is read here while NEW is read beside.
  std::future<ruvo_lists::TagSource> other = beside(
      [&after, &reading] { return ruvo_lists::readTagSource(after, reading); });
  ruvo_lists::TagSource old;
  try {
    old = ruvo_lists::readTagSource(before, reading);
  } catch (...) {
    // The other thread must not outlive what it reads; work left for get()
    // (no thread could start) is not begun for nothing.
    if (other.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
      other.wait();
    throw;
  }
  return {std::move(old), other.get()};
}

void releaseBoth(ruvo_lists::TagSource& before, ruvo_lists::TagSource& after) {
  std::future<void> other = beside([&after] { after.tags = OvTagArray(); });
  before.tags = OvTagArray();
  other.wait();
}

}  // namespace ruvo_review
