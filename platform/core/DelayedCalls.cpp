/*
 * Keeps delayed calls in one unsorted list and runs the due ones by scaled time. Cancelling only
 * flags an entry, so positions hold until the end of RunDue erases the flagged ones. Each pass
 * works from a snapshot of due times and sequence numbers, so a call scheduled by a running method
 * waits for a later pass, even with no delay.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
constexpr double kTimeSlack = 1e-6;  // as for routines: frame sums of 1/60 must meet whole seconds
}

void DelayedCalls::Schedule(Behaviour& target, std::string method, float delay, float interval) {
  calls_.push_back(Call{&target, target.AliveToken(), std::move(method), Time::timeAsDouble() + std::max(0.0f, delay),
                        interval, nextSequence_++});
}

void DelayedCalls::Cancel(const Behaviour& target, std::string_view method) {
  for (auto& c : calls_)
    if (c.target == &target && c.method == method) c.cancelled = true;
}

void DelayedCalls::CancelAll(const Behaviour& target) {
  for (auto& c : calls_)
    if (c.target == &target) c.cancelled = true;
}

bool DelayedCalls::IsPending(const Behaviour& target, std::string_view method) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.cancelled && c.target == &target && c.method == method; });
}

bool DelayedCalls::IsPending(const Behaviour& target) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) { return !c.cancelled && c.target == &target; });
}

void DelayedCalls::RunDue() {
  if (running_) return;
  running_ = true;
  const double now = Time::timeAsDouble() + kTimeSlack;
  std::vector<std::pair<double, std::uint64_t>> due;
  for (auto& c : calls_)
    if (!c.cancelled && c.due <= now) due.emplace_back(c.due, c.sequence);
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    const auto seq = entry.second;  // a plain name: clang 14 cannot capture structured bindings
    // Look the call up again: earlier calls may have scheduled more (moving the vector) or cancelled it.
    auto it = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.sequence == seq; });
    if (it == calls_.end() || it->cancelled) continue;
    if (it->alive.expired()) {
      it->cancelled = true;
      continue;
    }
    Behaviour* target = it->target;
    // Copied because the called method may schedule more and move the vector's storage under the
    // iterator.
    std::string method = it->method;
    // The entry is settled before the call, so a one-off no longer counts as pending while its
    // method runs.
    if (it->interval < 0.0f) {
      it->cancelled = true;
    } else {
      // Steps from the planned time, so lateness does not add up: due at 1.0 with interval 0.5 and
      // run at 1.2, it is next due at 1.5.
      it->due = it->interval == 0.0f ? now : it->due + it->interval;
    }
    target->CallMethod(method);
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
  running_ = false;
}

void DelayedCalls::Clear() { calls_.clear(); }

std::size_t DelayedCalls::pendingCount() const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

}  // namespace platform
