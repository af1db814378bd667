#pragma once
// The mobile analytics and push-messaging service the game reports to: what it needs of any such SDK.
#include <functional>
#include <string>

#include "platform/sdk/DependencyStatus.h"

namespace platform {

/// A push message as the service hands it over.
struct PushMessage {
  std::string from;
  std::string body;
};

class MessagingService {
 public:
  virtual ~MessagingService() = default;

  /// Checks (and fixes what it can of) the service's dependencies, asynchronously; onDone runs
  /// once, on a worker thread, with how the check ended.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) = 0;
  /// Logs one event with one text parameter.
  virtual void LogEvent(const std::string& name, const std::string& parameterName,
                        const std::string& parameterValue) = 0;
  /// Safe from any thread; the handlers are called on a thread of the service's choosing.
  virtual void SubscribeTokenReceived(std::function<void(const std::string& token)> handler) = 0;
  virtual void SubscribeMessageReceived(std::function<void(const PushMessage& message)> handler) = 0;
};

}  // namespace platform
