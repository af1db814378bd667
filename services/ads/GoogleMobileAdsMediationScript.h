#pragma once
// The only code that talks to the mobile ad network: it starts the network, keeps at most one
// banner, one interstitial and one rewarded ad, reloads the full-screen two every 5 s of game time
// and shows them when the ads facade asks. It never decides on its own to show an ad.
#include <memory>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/sdk/AdRequest.h"

namespace platform {
class BannerView;
class InterstitialAd;
class RewardedAd;
struct AdError;
struct Reward;
}  // namespace platform

class GoogleMobileAdsMediationScript : public platform::Behaviour {
 public:
  /// Seconds of game time between two reload checks.
  static constexpr float kReloadDelay = 5.0f;
  /// The tag word of the interstitial lines.
  static constexpr const char* kTag = "Ads : ";

  /// Set-only; nothing reads it.
  static inline std::string OutputMessage;

  /// Before its first frame: reads the six ad units (unless a request came first and read them)
  /// and starts the network; requests nothing.
  void Start() override;
  /// The reload countdown, in scaled game time once the network has started.
  void Update() override;

  /// False without a rewarded ad object; otherwise whether it is loaded.
  bool HasSRewardedVideo() const;
  /// False without an interstitial object; otherwise whether it is loaded.
  bool InterstitialLoaded() const;
  void RequestBanner();
  /// Destroys the banner if there is one; the field keeps the (destroyed) object.
  void DestroyBanner();
  void RequestInterstitial();
  void CreateAndLoadRewardedAd();
  void ShowInterstitial();
  void ShowInterstitialAd();
  void ShowRewardedVideo();
  /// The rewarded ad if it is loaded, the interstitial otherwise.
  void ShowFreeModeAd();
  /// Forwards a privacy-consent decision to the four mediated networks.
  void Consent(bool value);
  /// Tells the second mediated network whether the user is age-restricted.
  void RestrictAge(bool value);
  /// Bound in scenes; has no effect.
  void Show_More_Apps();

  // The network's events, one log line each.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const platform::AdError& error);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const platform::AdError& error);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const platform::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const platform::AdError& error);
  void CallBackRewardedVideo(const platform::Reward& reward);
  void HandleRewardedAdClosed();

  // What the tests look at.
  bool initialized() const { return isAdmobInterstitialLoaded; }
  bool rewarded() const { return rewardState; }
  float countdown() const { return adCashDelay; }
  const std::shared_ptr<platform::BannerView>& banner() const { return bannerView; }
  const std::shared_ptr<platform::InterstitialAd>& interstitialAd() const { return interstitial; }
  const std::shared_ptr<platform::RewardedAd>& rewardedVideo() const { return rewardedAd; }

 private:
  /// The six ad units from the preference store, once.
  void ReadAdUnits();
  void LoadRewardedVideo_();
  void ShowRewardedAd();
  platform::AdRequest CreateAdRequest() const;

  std::shared_ptr<platform::BannerView> bannerView;
  std::shared_ptr<platform::InterstitialAd> interstitial;
  std::shared_ptr<platform::RewardedAd> rewardedAd;
  /// The network said the player earned the current rewarded ad's reward; nothing grants it.
  bool rewardState = false;
  std::string android_Banner;
  std::string ios_Banner;
  std::string andriod_Interstitial;
  std::string ios_Interstitial;
  std::string andriod_Rewarded;
  std::string ios_Rewarded;
  float adCashDelay = kReloadDelay;
  /// The network's start-up has completed (not whether an interstitial is loaded).
  bool isAdmobInterstitialLoaded = false;
  bool adUnitsRead_ = false;
};
