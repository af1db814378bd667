#pragma once
// Timed routines: C++20 coroutines owned by a behaviour that wait on scaled time, frames or conditions.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Behaviour;

enum class WaitKind { None, Seconds, Frame, EndOfFrame, FixedStep, Condition, Routine };

/// Book-keeping of one started routine; owned by the scheduler.
struct RoutineState {
  std::coroutine_handle<> handle;
  Behaviour* owner = nullptr;
  std::uint64_t sequence = 0;
  WaitKind wait = WaitKind::None;
  double wakeTime = 0.0;      // scaled seconds, for Seconds
  long long waitFrame = 0;    // frame in which the wait began
  long long waitStep = 0;     // physics steps done when the wait began
  long long waitEndPass = 0;  // end-of-frame passes done when the wait began
  std::function<bool()> condition;
  bool conditionValue = true;  // WaitUntil resumes on true, WaitWhile on false
  std::weak_ptr<RoutineState> awaited;
  bool running = false;
  bool finished = false;
  bool stopRequested = false;
};

/// Identifies a started routine; stays safe to use after the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

  // Awaiting a handle waits until that routine has ended (checked once per frame).
  bool await_ready() const noexcept { return !IsRunning(); }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> h) const {
    SuspendOn(*h.promise().state);
  }
  void await_resume() const noexcept {}

 private:
  void SuspendOn(RoutineState& waiter) const;
  std::weak_ptr<RoutineState> state_;
};

/// The return type of a routine body. Start it with Behaviour::StartCoroutine.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine frame to the scheduler.
  std::coroutine_handle<promise_type> Release();

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

/// Waits seconds of scaled time; 0 resumes in the next frame.
struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

/// Waits one frame (resumes after the next frame's updates).
struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

/// Waits for the end of the current frame, after every LateUpdate.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

/// Waits for the next physics step to finish.
struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

/// Waits until the predicate holds; checked once per frame from the next frame on.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

/// Waits while the predicate holds; checked once per frame from the next frame on.
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};

}  // namespace platform
