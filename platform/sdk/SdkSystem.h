#pragma once
// Frame step 1, after the InputSystem and before the UISystem: the outside SDKs' stand-ins and
// what they have to tell the game.
//
// Constructing it installs the stand-ins where game code finds them (Sdks) and seeds their own
// random stream from the engine's seed; destroying it removes them. Each frame it delivers the
// SDKs' results that are due, then lets a full-screen ad take Esc before the level reads it.
#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkRandom.h"
#include "platform/sdk/SdkSettings.h"

namespace platform {

class Engine;
class StandInAdNetwork;
class StandInAppEvents;
class StandInAttribution;
class StandInGameAnalytics;
class StandInMessaging;

class SdkSystem : public EngineSystem {
 public:
  explicit SdkSystem(Engine& engine);
  ~SdkSystem() override;
  SdkSystem(const SdkSystem&) = delete;
  SdkSystem& operator=(const SdkSystem&) = delete;

  void ReadInput() override;

  StandInMessaging& messaging() { return *messaging_; }
  StandInGameAnalytics& gameAnalytics() { return *gameAnalytics_; }
  StandInAppEvents& appEvents() { return *appEvents_; }
  StandInAdNetwork& ads() { return *ads_; }
  StandInAttribution& attribution() { return *attribution_; }
  SdkQueue& queue() { return queue_; }

 private:
  SdkQueue queue_;
  SdkRandom random_;
  SdkSettings settings_;
  std::unique_ptr<StandInMessaging> messaging_;
  std::unique_ptr<StandInGameAnalytics> gameAnalytics_;
  std::unique_ptr<StandInAppEvents> appEvents_;
  std::shared_ptr<StandInAdNetwork> ads_;  // its ad objects hold it weakly
  std::unique_ptr<StandInAttribution> attribution_;
};

}  // namespace platform
