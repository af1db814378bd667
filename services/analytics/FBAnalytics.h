#pragma once
// Starts the app-events SDK, reports app activations on start and resume, and sends its level
// events from any scene.
#include <string>

#include "platform/core/Behaviour.h"

class FBAnalytics : public platform::Behaviour {
 public:
  enum class FbEvent : int {
    Start = 0,
    Complete = 1,
    Fail = 2,
  };

  /// When created: on iOS the target frame rate becomes 60; the SDK is started unless it already is.
  void Awake() override;
  /// On resume (paused false) an initialised SDK reports an activation.
  void OnApplicationPause(bool paused) override;

  /// The SDK's start-up callback: an initialised SDK reports an activation.
  void FBInitCallback();

  /// "LevelStarted", "LevelComplete" (then the level-achieved event) or "LevelFailed" with
  /// "level"; nothing while the SDK is not initialised.
  static void FacebookEvent(FbEvent fb_event, int level);
  /// The standard level-achieved event with "fb_level"; its caller has checked the SDK.
  static void LogAchieveLevelEvent(const std::string& level);
};
