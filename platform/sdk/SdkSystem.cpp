#include "platform/sdk/SdkSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/sdk/Sdks.h"
#include "platform/sdk/StandInAdNetwork.h"
#include "platform/sdk/StandInAppEvents.h"
#include "platform/sdk/StandInAttribution.h"
#include "platform/sdk/StandInGameAnalytics.h"
#include "platform/sdk/StandInMessaging.h"

namespace platform {

SdkSystem::SdkSystem(Engine& engine)
    : random_(engine.settings().seed),
      messaging_(std::make_unique<StandInMessaging>(queue_, settings_)),
      gameAnalytics_(std::make_unique<StandInGameAnalytics>()),
      appEvents_(std::make_unique<StandInAppEvents>(queue_, settings_)),
      ads_(std::make_shared<StandInAdNetwork>(engine, queue_, settings_, random_)),
      attribution_(std::make_unique<StandInAttribution>(queue_, settings_)) {
  Sdks::Install(messaging_.get(), gameAnalytics_.get(), appEvents_.get(), ads_.get());
  Sdks::InstallAttribution(attribution_.get());
}

SdkSystem::~SdkSystem() {
  // Withdraws only its own pointers. The ads pointer speaks for all four set by Install;
  // attribution is installed separately and so is compared separately.
  if (Sdks::ads() == ads_.get()) Sdks::Install(nullptr, nullptr, nullptr, nullptr);
  if (Sdks::attribution() == attribution_.get()) Sdks::InstallAttribution(nullptr);
  // What was still to come holds ads and callbacks: gone before the stand-ins it points into.
  queue_.Clear();
}

void SdkSystem::ReadInput() {
  const double now = Time::unscaledTimeAsDouble();
  queue_.Deliver(now);
  messaging_->Frame();
  ads_->Frame(now);
}

}  // namespace platform
