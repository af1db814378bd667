#pragma once
// The ads facade, one for the run (AdsM); for now it only records what it is asked for.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class ZEL_Ads;

class AdsManager : public platform::Behaviour {
 public:
  /// Null until the ads manager object is switched on; every caller tests it first.
  static inline platform::Ref<AdsManager> AdsM;

  /// The remote-settings bridge beside the client; the promotion reaches the client through it.
  platform::Ref<ZEL_Ads> zEL_Ads;

  void Awake() override;
  void OnDestroy() override;

  /// Asks for a banner. No ad network is wired yet: the request goes to the trace and the log.
  void RequestBanner();
};
