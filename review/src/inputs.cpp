#include "ruvo_review/inputs.h"

#include <future>

namespace ruvo_review {

std::pair<ruvo_lists::TagSource, ruvo_lists::TagSource> readBoth(
    const std::string& before, const std::string& after,
    const ruvo_lists::ListReading& reading) {
  // Reading (and, for a list, parsing) is most of a diff's time, and the
  // two files share nothing: OLD is read here while NEW is read beside.
  std::future<ruvo_lists::TagSource> other = std::async(
      std::launch::async,
      [&after, &reading] { return ruvo_lists::readTagSource(after, reading); });
  ruvo_lists::TagSource old;
  try {
    old = ruvo_lists::readTagSource(before, reading);
  } catch (...) {
    other.wait();  // the other thread must not outlive what it reads
    throw;
  }
  return {std::move(old), other.get()};
}

void releaseBoth(ruvo_lists::TagSource& before, ruvo_lists::TagSource& after) {
  std::future<void> other =
      std::async(std::launch::async, [&after] { after.tags = OvTagArray(); });
  before.tags = OvTagArray();
  other.wait();
}

}  // namespace ruvo_review
