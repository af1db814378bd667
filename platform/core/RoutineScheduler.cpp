/*
 * Holds the started routines in one list and walks it after a physics step, in the frame update
 * and at the end of the frame. A pass resumes the routines whose recorded wait is over; Resume
 * then either stamps the new wait or finishes the routine and destroys its frame. Finished entries
 * stay listed until Compact runs outside a pass, because a resumed routine may start or stop
 * others during the walk.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace platform {
namespace {
// Scaled time accumulates frame by frame; forgive the rounding so that a 10 s wait at 1/60 s
// frames resumes on frame 600, not 601.
constexpr double kTimeSlack = 1e-6;

// Keeps the routine list in place while a pass walks it by index.
class PassGuard {
 public:
  explicit PassGuard(int& depth) : depth_(&depth) { ++*depth_; }
  ~PassGuard() { Release(); }
  void Release() {
    if (depth_) --*depth_;
    depth_ = nullptr;
  }

 private:
  int* depth_;
};
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopAll(); }

std::shared_ptr<RoutineState> RoutineScheduler::Add(Behaviour& owner, Routine routine) {
  auto handle = routine.Release();
  if (!handle) return nullptr;
  auto state = std::make_shared<RoutineState>();
  state->handle = handle;
  state->owner = &owner;
  state->sequence = nextSequence_++;
  // A raw pointer is enough: the state is a heap object of its own, so its address holds when
  // routines_ grows.
  handle.promise().state = state.get();
  routines_.push_back(state);
  return state;
}

void RoutineScheduler::Stop(RoutineState& state) {
  if (state.finished) return;
  // A coroutine may be destroyed only while suspended, so a running one is flagged and Resume
  // destroys it once control returns.
  if (state.running) {
    state.stopRequested = true;
    return;
  }
  state.finished = true;
  dirty_ = true;
  // The handle is cleared before destroy(), which runs the destructors of the routine's locals; a
  // Stop called from one of them finds finished set and returns.
  auto h = state.handle;
  state.handle = {};
  state.condition = nullptr;
  if (h) h.destroy();
}

void RoutineScheduler::Resume(RoutineState& state) {
  state.running = true;
  state.wait = WaitKind::None;
  state.handle.resume();
  state.running = false;
  if (state.handle.done() || state.stopRequested) {
    state.finished = true;
    dirty_ = true;
    auto h = state.handle;
    state.handle = {};
    state.condition = nullptr;
    h.destroy();
    return;
  }
  // ResumeFrame skips a wait stamped with the current frame, so one begun in frame 7 is first
  // looked at in frame 8.
  state.waitFrame = Time::frameCount();
  state.waitStep = steps_;
  state.waitEndPass = endPasses_;
}

void RoutineScheduler::ResumeAfterFixedStep() {
  ++steps_;
  PassGuard guard(passDepth_);
  // n is taken before the walk, so routines started during it wait for a later pass. Indexing
  // still works if push_back moves the vector's storage.
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (!s.finished && s.wait == WaitKind::FixedStep && s.waitStep < steps_) Resume(s);
  }
  guard.Release();
  Compact();
}

void RoutineScheduler::ResumeFrame() {
  const long long frame = Time::frameCount();
  const double now = Time::timeAsDouble() + kTimeSlack;
  PassGuard guard(passDepth_);
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (s.finished || s.waitFrame >= frame) continue;
    bool ready = false;
    switch (s.wait) {
      case WaitKind::Frame: ready = true; break;
      case WaitKind::Seconds: ready = now >= s.wakeTime; break;
      case WaitKind::Condition: ready = static_cast<bool>(s.condition()) == s.conditionValue; break;
      case WaitKind::Routine: {
        auto awaited = s.awaited.lock();
        ready = !awaited || awaited->finished;
        break;
      }
      default: break;
    }
    // The condition may have stopped this very routine.
    if (ready && !s.finished) Resume(s);
  }
  guard.Release();
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  // Counted before the walk so that a routine which waits again is not resumed twice: a wait
  // stamped 4 resumes in pass 5, and its next one is stamped 5.
  ++endPasses_;
  PassGuard guard(passDepth_);
  for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
    RoutineState& s = *routines_[i];
    if (!s.finished && s.wait == WaitKind::EndOfFrame && s.waitEndPass < endPasses_) Resume(s);
  }
  guard.Release();
  Compact();
}

void RoutineScheduler::StopAll() {
  for (std::size_t i = 0; i < routines_.size(); ++i) Stop(*routines_[i]);
  Compact();
}

std::size_t RoutineScheduler::liveCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->finished; }));
}

void RoutineScheduler::Compact() {
  // Inside a nested pass dirty_ stays set, leaving the erasing to the outermost one.
  if (!dirty_ || passDepth_ > 0) return;
  dirty_ = false;
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

}  // namespace platform
