#pragma once
// A full-screen rewarded ad of the ad network: loaded, shown once, it reports the reward earned.
#include "platform/sdk/AdEvents.h"
#include "platform/sdk/AdRequest.h"
#include "platform/sdk/SdkEvent.h"

namespace platform {

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;

  /// Asynchronous: OnAdLoaded or OnAdFailedToLoad follows. A rewarded ad cannot be destroyed:
  /// one let go while loading lives on in the network until its load ends, and still raises.
  virtual void LoadAd(const AdRequest& request) = 0;
  /// True once a load has succeeded and the ad has not been shown since.
  virtual bool IsLoaded() const = 0;
  /// Shows it full-screen when loaded: OnAdOpening, then OnUserEarnedReward and OnAdClosed; or
  /// OnAdFailedToShow.
  virtual void Show() = 0;

  SdkEvent<> OnAdLoaded;
  SdkEvent<const AdError&> OnAdFailedToLoad;
  SdkEvent<> OnAdOpening;
  SdkEvent<const AdError&> OnAdFailedToShow;
  SdkEvent<const Reward&> OnUserEarnedReward;
  SdkEvent<> OnAdClosed;
};

}  // namespace platform
