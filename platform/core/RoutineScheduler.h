#pragma once
// Resumes started routines at their points of the frame, in the order they were started.
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  /// Takes the routine in, not yet run; nullptr for an empty routine.
  std::shared_ptr<RoutineState> Add(Behaviour& owner, Routine routine);
  /// Runs a routine just added at once up to its first wait.
  void RunFirst(RoutineState& state) { Resume(state); }
  /// Ends a routine for good; safe from inside the routine itself (it ends at its next wait).
  void Stop(RoutineState& state);

  void ResumeAfterFixedStep();
  void ResumeFrame();
  void ResumeEndOfFrame();
  void StopAll();

  std::size_t liveCount() const;

 private:
  void Resume(RoutineState& state);
  void Compact();

  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::uint64_t nextSequence_ = 0;
  long long steps_ = 0;
  long long endPasses_ = 0;
  bool dirty_ = false;
  int passDepth_ = 0;
};

}  // namespace platform
