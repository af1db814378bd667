#pragma once
// Stand-in for the analytics and push-messaging service: nothing leaves the machine; every call
// goes to the trace ("analytics", service "push"), and its dependency check ends as AnalyticsSdk.json says.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/MessagingService.h"

namespace platform {

class SdkQueue;
class SdkSettings;

class StandInMessaging final : public MessagingService {
 public:
  /// The registration token it hands out; a real service's is secret, this one is not.
  static constexpr const char* kToken = "stand-in-registration-token";

  StandInMessaging(SdkQueue& queue, SdkSettings& settings);

  /// After dependencyLatency, at frame step 1, runs onDone on a worker thread and joins it before
  /// the step goes on: the worker is the only thread a stand-in starts, and it is gone before
  /// anything else of the frame runs.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) override;
  void SubscribeTokenReceived(std::function<void(const std::string& token)> handler) override;
  void SubscribeMessageReceived(std::function<void(const PushMessage& message)> handler) override;

  /// Frame step 1: hands the token to those who subscribed since the last frame.
  void Frame();
  /// Sends a push message (what the maker's console would), delivered at the next frame step 1.
  void DeliverMessage(PushMessage message);

 private:
  SdkQueue& queue_;
  SdkSettings& settings_;
  std::mutex mutex_;  // subscriptions may come from the check's worker
  std::vector<std::function<void(const std::string&)>> tokenNotYetSent_;
  std::vector<std::function<void(const PushMessage&)>> messageHandlers_;
  std::atomic<bool> tokenDue_ = false;
  bool announced_ = false;
};

}  // namespace platform
