#include "services/analytics/InitFireBase.h"

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/core/Reflect.h"
#include "platform/core/Ref.h"
#include "platform/sdk/MessagingService.h"
#include "platform/sdk/Sdks.h"

using namespace platform;

DOORSTEP_TYPE(InitFireBase) { r.Method("InitPushNotification", &InitFireBase::InitPushNotification); }

void InitFireBase::Start() {
  MessagingService* service = Sdks::messaging();
  if (!service) return;
  // The callback comes on a worker thread; the flag is the service's and is set whoever asked.
  Ref<InitFireBase> self(this);
  service->CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    InitFireBase* receiver = self.get();
    if (receiver) {
      receiver->OnDependencyCheck(status);
      return;
    }
    isFireBaseInitialized = status == DependencyStatus::Available;
  });
}

void InitFireBase::OnDependencyCheck(DependencyStatus status) {
  if (status == DependencyStatus::Available) {
    isFireBaseInitialized = true;
    InitPushNotification();
    return;
  }
  isFireBaseInitialized = false;
  Log::Error("Could not resolve all Firebase dependencies: " + std::string(DependencyStatusName(status)));
}

void InitFireBase::InitPushNotification() {
  MessagingService* service = Sdks::messaging();
  if (!service) return;
  // The handlers may come after this behaviour is gone: each finds out first.
  Ref<InitFireBase> self(this);
  service->SubscribeTokenReceived([self](const std::string& token) {
    if (InitFireBase* receiver = self.get()) receiver->OnTokenReceived(token);
  });
  service->SubscribeMessageReceived([self](const PushMessage& message) {
    if (InitFireBase* receiver = self.get()) receiver->OnMessageReceived(message);
  });
}

// The token identifies the device to the service: it stays out of the log.
void InitFireBase::OnTokenReceived(const std::string& /*token*/) { Log::Info("Received Registration Token"); }

void InitFireBase::OnMessageReceived(const PushMessage& message) {
  Log::Info("Received a new message from: " + Printable(message.from));
}

void InitFireBase::FireBaseEvent(const std::string& name, const std::string& parameterName,
                                 const std::string& parameterValue) {
  if (!isFireBaseInitialized.load()) return;
  if (MessagingService* service = Sdks::messaging()) service->LogEvent(name, parameterName, parameterValue);
}
