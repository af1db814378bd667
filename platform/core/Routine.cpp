/*
 * Records what a suspended coroutine waits for and governs who owns its frame. Each await_suspend
 * only fills in the RoutineState; the scheduler later reads wait and the field that goes with it
 * to decide when to resume. They reach that state through the promise, so RoutineScheduler::Add
 * must have set the pointer before the body first runs.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->finished;
}

void RoutineHandle::SuspendOn(RoutineState& st) const {
  st.wait = WaitKind::Routine;
  st.awaited = state_;
}

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    // Rethrowing recovers the exception's type for the log. Since nothing leaves this function,
    // the coroutine goes on to final_suspend, where done() holds and the scheduler destroys the
    // frame.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

// Clearing handle_ keeps the destructor from destroying the frame as well; the caller must now do
// that.
std::coroutine_handle<Routine::promise_type> Routine::Release() {
  auto h = handle_;
  handle_ = {};
  return h;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState& st = *h.promise().state;
  st.wait = WaitKind::Seconds;
  // Fixed when the wait begins: 2.5 s awaited at time 12.0 gives 14.5.
  st.wakeTime = Time::timeAsDouble() + static_cast<double>(seconds);
}

void WaitForNextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  h.promise().state->wait = WaitKind::Frame;
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  h.promise().state->wait = WaitKind::EndOfFrame;
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  h.promise().state->wait = WaitKind::FixedStep;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState& st = *h.promise().state;
  st.wait = WaitKind::Condition;
  st.condition = predicate;
  st.conditionValue = true;
}

void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  RoutineState& st = *h.promise().state;
  st.wait = WaitKind::Condition;
  st.condition = predicate;
  st.conditionValue = false;
}

}  // namespace platform
