/*
 * Starts the app-events SDK from Awake, reports activations from its start-up callback and on
 * resume, and logs level events through static senders. The SDK is looked up again on each use and
 * may be null. FacebookEvent drops what comes before the SDK is initialised; nothing is queued for
 * later.
 */
#include "services/analytics/FBAnalytics.h"

#include "platform/core/Reflect.h"
#include "platform/core/Ref.h"
#include "platform/sdk/AppEventsService.h"
#include "platform/sdk/Sdks.h"
#include "platform/system/Application.h"

using namespace platform;

DOORSTEP_ENUM(FBAnalytics::FbEvent) {
  e.Value("Start", FBAnalytics::FbEvent::Start)
      .Value("Complete", FBAnalytics::FbEvent::Complete)
      .Value("Fail", FBAnalytics::FbEvent::Fail);
}

DOORSTEP_TYPE(FBAnalytics) { r.Method("FBInitCallback", &FBAnalytics::FBInitCallback); }

void FBAnalytics::Awake() {
  if (Application::platform() == RuntimePlatform::IPhonePlayer) Application::SetTargetFrameRate(60);
  AppEventsService* sdk = Sdks::appEvents();
  // An SDK that is already running is not started twice, and this path reports no activation,
  // since FBInitCallback hangs on Init alone.
  if (!sdk || sdk->IsInitialized()) return;
  // The SDK outlives scenes: a callback whose receiver is gone is dropped.
  Ref<FBAnalytics> self(this);
  sdk->Init([self] {
    if (FBAnalytics* receiver = self.get()) receiver->FBInitCallback();
  });
}

void FBAnalytics::FBInitCallback() {
  AppEventsService* sdk = Sdks::appEvents();
  if (sdk && sdk->IsInitialized()) sdk->ActivateApp();
}

void FBAnalytics::OnApplicationPause(bool paused) {
  if (paused) return;
  AppEventsService* sdk = Sdks::appEvents();
  if (sdk && sdk->IsInitialized()) sdk->ActivateApp();
}

void FBAnalytics::FacebookEvent(FbEvent fb_event, int level) {
  AppEventsService* sdk = Sdks::appEvents();
  if (!sdk || !sdk->IsInitialized()) return;
  const AppEventParameters parameters{{"level", level}};
  switch (fb_event) {
    case FbEvent::Start: sdk->LogAppEvent("LevelStarted", std::nullopt, parameters); break;
    // Completing level 7 logs two events: "LevelComplete" with the number 7, then the
    // level-achieved event with the text "7".
    case FbEvent::Complete:
      sdk->LogAppEvent("LevelComplete", std::nullopt, parameters);
      LogAchieveLevelEvent(std::to_string(level));
      break;
    case FbEvent::Fail: sdk->LogAppEvent("LevelFailed", std::nullopt, parameters); break;
  }
}

void FBAnalytics::LogAchieveLevelEvent(const std::string& level) {
  if (AppEventsService* sdk = Sdks::appEvents())
    sdk->LogAppEvent("fb_mobile_level_achieved", std::nullopt, {{"fb_level", level}});
}
