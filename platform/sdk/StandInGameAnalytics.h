#pragma once
// Stand-in for the game-analytics service: its calls go to the trace ("analytics", service "game").
#include "platform/sdk/GameAnalyticsService.h"

namespace platform {

class StandInGameAnalytics final : public GameAnalyticsService {
 public:
  void Initialize() override;
  bool IsInitializeRequested() const override { return initializeRequested_; }
  void NewProgressionEvent(ProgressionStatus status, const std::string& progression1, const std::string& progression2,
                           int score) override;

 private:
  bool initializeRequested_ = false;
};

}  // namespace platform
