#pragma once
// A full-screen interstitial of the ad network: loaded, shown once, then spent.
#include "platform/sdk/AdEvents.h"
#include "platform/sdk/AdRequest.h"
#include "platform/sdk/SdkEvent.h"

namespace platform {

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;

  /// Asynchronous: OnAdLoaded or OnAdFailedToLoad follows.
  virtual void LoadAd(const AdRequest& request) = 0;
  /// True once a load has succeeded and the ad has not been shown since.
  virtual bool IsLoaded() const = 0;
  /// Shows it full-screen when loaded; OnAdOpening and, once the player closes it, OnAdClosed follow.
  virtual void Show() = 0;
  /// Releases the ad; a destroyed ad raises nothing more, and destroying again does nothing.
  virtual void Destroy() = 0;
  virtual bool destroyed() const = 0;

  SdkEvent<> OnAdLoaded;
  SdkEvent<const AdError&> OnAdFailedToLoad;
  SdkEvent<> OnAdOpening;
  SdkEvent<> OnAdClosed;
  SdkEvent<> OnAdLeavingApplication;
};

}  // namespace platform
