#pragma once
// The one entry point through which game code asks for ads (AdsM): a loaded-check before showing,
// over the ad controller beside it on the ads manager object.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class GoogleMobileAdsMediationScript;
class ZEL_Ads;

class AdsManager : public platform::Behaviour {
 public:
  /// Null until the ads manager object is switched on; every caller tests it first. A second
  /// facade leaves it on the first.
  static inline platform::Ref<AdsManager> AdsM;

  /// The controller that does the work (required).
  platform::Ref<GoogleMobileAdsMediationScript> admobscript;
  /// The remote-settings bridge beside the client (required); the promotion reaches the client
  /// through it.
  platform::Ref<ZEL_Ads> zEL_Ads;

  void Awake() override;
  void OnDestroy() override;

  /// Shows the interstitial if one is loaded; otherwise logs "Interstitial Not Loaded Yet".
  void ShowInterstitial();
  void RequestBanner();
  void DestroyBanner();
  bool HasRewardedVideo() const;
  bool HasAdmobRewardedVideo() const;
  /// Shows the rewarded ad if one is loaded; otherwise nothing.
  void ShowRewardedVideo();
  /// Asks the controller without a check (it logs its own not-ready line).
  void ShowAdmobRewardedVideo();
};
