#pragma once
// Writes the position and facing of named objects into the trace every quarter second of game time.
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"

namespace platform {
class Engine;
}

namespace app {

class WatchSystem : public platform::EngineSystem {
 public:
  static constexpr double Interval = 0.25;  // seconds of game time

  WatchSystem(platform::Engine& engine, std::vector<std::string> names);
  void EndOfFrame() override;
  /// Logs once for each name that no active object had during the run.
  void ReportNeverSeen() const;

 private:
  platform::Engine& engine_;
  std::vector<std::string> names_;
  std::vector<bool> seen_;
  double next_ = 0.0;
};

}  // namespace app
