/*
 * Plays a push service: a dependency check, a token for each subscriber, and messages. The check
 * and the messages go through the queue, while tokens are handed out by Frame. The check's
 * callback runs on a worker thread and may subscribe from there, so the handler lists are guarded
 * by a mutex, which is released before any handler is called.
 */
#include "platform/sdk/StandInMessaging.h"

#include <thread>

#include "platform/core/Log.h"
#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/system/Trace.h"

namespace platform {

StandInMessaging::StandInMessaging(SdkQueue& queue, SdkSettings& settings) : queue_(queue), settings_(settings) {}

void StandInMessaging::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
  const AnalyticsSdkSettings& s = settings_.analytics();
  if (!announced_) {
    announced_ = true;
    Log::Info("Analytics stand-in: events and push registration go to the trace only; nothing leaves this machine");
  }
  Trace::Emit("analytics", {{"service", "push"}, {"call", "checkAndFixDependencies"}});
  // A setting that does not parse counts as Available.
  const DependencyStatus status = ParseDependencyStatus(s.dependencyStatus).value_or(DependencyStatus::Available);
  queue_.Post(s.dependencyLatency, "the analytics dependency check", [status, onDone = std::move(onDone)] {
    Trace::Emit("analytics",
                {{"service", "push"}, {"raised", "dependencies"}, {"status", DependencyStatusName(status)}});
    // The service calls back on a worker thread; joined here, the frame never runs beside it.
    std::thread worker([&] { onDone(status); });
    // Joining keeps the references captured by the worker valid. The callback must not wait for
    // the calling thread, which is blocked here until it returns.
    worker.join();
  });
}

void StandInMessaging::LogEvent(const std::string& name, const std::string& parameterName,
                                const std::string& parameterValue) {
  Trace::Emit("analytics",
              {{"service", "push"}, {"call", "logEvent"}, {"name", name}, {"param." + parameterName, parameterValue}});
}

void StandInMessaging::SubscribeTokenReceived(std::function<void(const std::string& token)> handler) {
  std::lock_guard lock(mutex_);
  // Each handler gets the token once, at the next Frame, even if earlier handlers have already had
  // theirs.
  tokenNotYetSent_.push_back(std::move(handler));
  tokenDue_ = true;
}

void StandInMessaging::SubscribeMessageReceived(std::function<void(const PushMessage& message)> handler) {
  std::lock_guard lock(mutex_);
  messageHandlers_.push_back(std::move(handler));
}

void StandInMessaging::Frame() {
  // Lets a frame with no new subscriber return without taking the lock.
  if (!tokenDue_.load(std::memory_order_acquire)) return;
  std::vector<std::function<void(const std::string&)>> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(tokenNotYetSent_);
    // Cleared under the same lock as the swap, so a handler added from another thread cannot have
    // its flag wiped before it is picked up.
    tokenDue_ = false;
  }
  Trace::Emit("analytics", {{"service", "push"}, {"raised", "tokenReceived"}});
  for (auto& handler : due) handler(kToken);
}

void StandInMessaging::DeliverMessage(PushMessage message) {
  queue_.Post(0.0, "a push message", [this, message = std::move(message)] {
    std::vector<std::function<void(const PushMessage&)>> handlers;
    {
      std::lock_guard lock(mutex_);
      // Copied, not swapped out, because message handlers stay subscribed. The copy is made on
      // delivery, so a handler added while the message was queued still receives it.
      handlers = messageHandlers_;
    }
    Trace::Emit("analytics", {{"service", "push"}, {"raised", "messageReceived"}, {"from", message.from}});
    for (auto& handler : handlers) handler(message);
  });
}

}  // namespace platform
