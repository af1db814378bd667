#pragma once
// The game-analytics service for progression events: what the game needs of any such SDK.
#include <string>

namespace platform {

enum class ProgressionStatus { Start, Complete, Fail };

class GameAnalyticsService {
 public:
  virtual ~GameAnalyticsService() = default;

  /// Starts the service with its own configuration.
  virtual void Initialize() = 0;
  /// Whether Initialize has been called in this run.
  virtual bool IsInitializeRequested() const = 0;
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                   const std::string& progression2, int score) = 0;
};

}  // namespace platform
