#include "platform/sdk/SdkQueue.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

// Sums of float frame times carry noise: a result due this close to the clock is due.
constexpr double kTimeSlack = 1e-6;

}  // namespace

void SdkQueue::Post(double latency, std::string what, std::function<void()> result) {
  const double due = Time::unscaledTimeAsDouble() + std::max(latency, 0.0);
  pending_.push_back(Pending{due, nextOrder_++, std::move(what), std::move(result)});
}

void SdkQueue::Deliver(double now) {
  if (pending_.empty()) return;
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= now + kTimeSlack) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (Pending& p : due) {
    // No exception of a handler escapes the frame.
    try {
      p.result();
    } catch (const std::exception& e) {
      Log::Error(p.what + " threw: " + e.what());
    } catch (...) {
      Log::Error(p.what + " threw an unknown exception");
    }
  }
}

}  // namespace platform
