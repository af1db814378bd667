#pragma once
// Stand-in for the app-events SDK: its calls go to the trace ("analytics", service "app-events");
// its start-up takes and ends as AnalyticsSdk.json says.
#include <functional>
#include <vector>

#include "platform/sdk/AppEventsService.h"

namespace platform {

class SdkQueue;
class SdkSettings;

class StandInAppEvents final : public AppEventsService {
 public:
  StandInAppEvents(SdkQueue& queue, SdkSettings& settings);

  bool IsInitialized() const override { return initialized_; }
  /// After appEventsInitLatency, at frame step 1: initialised unless appEventsInitFails, then
  /// every callback waiting. A second Init while one is running waits for the same start-up.
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                   const AppEventParameters& parameters) override;

 private:
  SdkQueue& queue_;
  SdkSettings& settings_;
  bool initialized_ = false;
  bool starting_ = false;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace platform
