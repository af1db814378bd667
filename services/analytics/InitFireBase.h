#pragma once
// Starts the analytics and push-messaging service and sends its events from any scene once the
// service's dependency check has succeeded.
#include <atomic>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/sdk/DependencyStatus.h"

namespace platform {
struct PushMessage;
}

class InitFireBase : public platform::Behaviour {
 public:
  /// Before its first frame: asks the service to check its dependencies.
  void Start() override;

  /// Logs one event with one text parameter, if the service is ready; otherwise drops it.
  static void FireBaseEvent(const std::string& name, const std::string& parameterName,
                            const std::string& parameterValue);

  /// Subscribes the two push handlers.
  void InitPushNotification();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const platform::PushMessage& message);

  /// Whether the dependency check has succeeded in this run.
  static bool IsInitialized() { return isFireBaseInitialized.load(); }
  /// Back to a run that has not checked yet (a new run in the same process: the tests).
  static void ResetForNewRun() { isFireBaseInitialized = false; }

 private:
  void OnDependencyCheck(platform::DependencyStatus status);

  // Written by the check's worker thread, read by the senders on the main thread.
  static inline std::atomic<bool> isFireBaseInitialized = false;
};
