#pragma once
// A banner of the ad network: loaded on request, shown where it was placed until destroyed.
#include "platform/sdk/AdEvents.h"
#include "platform/sdk/AdRequest.h"
#include "platform/sdk/SdkEvent.h"

namespace platform {

enum class AdSize { Banner };  // the network's standard banner, 320 x 50 points
enum class AdPosition { Top, Bottom };

class BannerView {
 public:
  virtual ~BannerView() = default;

  /// Asynchronous: OnAdLoaded or OnAdFailedToLoad follows.
  virtual void LoadAd(const AdRequest& request) = 0;
  /// Releases the banner; a destroyed banner raises nothing more, and destroying again does nothing.
  virtual void Destroy() = 0;
  virtual bool destroyed() const = 0;

  SdkEvent<> OnAdLoaded;
  SdkEvent<const AdError&> OnAdFailedToLoad;
  SdkEvent<> OnAdOpening;
  SdkEvent<> OnAdClosed;
  SdkEvent<> OnAdLeavingApplication;
};

}  // namespace platform
