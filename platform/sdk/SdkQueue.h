#pragma once
// What the outside SDKs have to tell the game, held until it is due and handed over at frame step 1.
//
// An SDK finishes its work on its own schedule; its stand-ins post each result here with a latency
// in unscaled seconds, so a paused game (time scale 0) still hears from them. Results due in one
// frame are delivered earliest first, ties in the order posted; one posted during a delivery waits
// for the next frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class SdkQueue {
 public:
  /// Runs `result` on the main thread at the first frame step 1 at least `latency` unscaled
  /// seconds after the engine's unscaled time now (0: the next frame's). `what` names it in the
  /// line an exception leaves.
  void Post(double latency, std::string what, std::function<void()> result);
  /// Delivers what is due at unscaled time `now` (frame step 1).
  void Deliver(double now);
  bool empty() const { return pending_.empty(); }
  std::size_t size() const { return pending_.size(); }
  /// Drops everything not yet delivered (the SDKs are going away).
  void Clear() { pending_.clear(); }

 private:
  struct Pending {
    double due;
    std::uint64_t order;
    std::string what;
    std::function<void()> result;
  };
  std::vector<Pending> pending_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace platform
