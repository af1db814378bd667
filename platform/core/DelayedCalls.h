#pragma once
// Methods called by name after a delay in scaled seconds, once or repeating.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Behaviour;

class DelayedCalls {
 public:
  /// interval < 0 means once; an interval of 0 repeats every frame.
  void Schedule(Behaviour& target, std::string method, float delay, float interval);
  void Cancel(const Behaviour& target, std::string_view method);
  void CancelAll(const Behaviour& target);
  bool IsPending(const Behaviour& target, std::string_view method) const;
  bool IsPending(const Behaviour& target) const;
  /// Runs every call that is due, earliest first (ties in the order scheduled).
  void RunDue();
  void Clear();
  std::size_t pendingCount() const;

 private:
  struct Call {
    Behaviour* target;
    std::weak_ptr<void> alive;
    std::string method;
    double due;
    float interval;
    std::uint64_t sequence;
    bool cancelled = false;
  };
  std::vector<Call> calls_;
  std::uint64_t nextSequence_ = 0;
  bool running_ = false;
};

}  // namespace platform
