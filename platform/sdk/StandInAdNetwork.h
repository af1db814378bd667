#pragma once
// Stand-in for the mobile ad network: test ads only, nothing leaves the machine. Every call and
// event goes to the trace ("ad"); timings, fill and failures come from AdSdk.json.
//
// Loads and the start-up finish after their latencies in unscaled time and raise at frame step 1.
// Whether a load fills is drawn from the SDKs' own stream, never from the game's Random. A shown
// ad stays up until the player presses its close button (shown after closeButtonDelay) or Esc,
// which the level then does not see; a headless run closes it after showSeconds. A rewarded ad
// reports its reward, then closes. Destroying an ad on screen leaves it up until it is closed,
// silently.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/AdNetwork.h"

namespace platform {

class AdOverlay;
class Engine;
class SdkQueue;
class SdkRandom;
class SdkSettings;
class StandInAd;

class StandInAdNetwork final : public AdNetwork, public std::enable_shared_from_this<StandInAdNetwork> {
 public:
  StandInAdNetwork(Engine& engine, SdkQueue& queue, SdkSettings& settings, SdkRandom& random);
  ~StandInAdNetwork() override;

  void Initialize(std::function<void()> onInitComplete) override;
  void SetiOSAppPauseOnBackground(bool pause) override;
  void InitializeMediationAdapter() override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
  void SetGdprConsentMetaData(bool consent) override;
  void SetUserConsent(bool consent) override;
  void SetAgeRestrictedUser(bool restricted) override;
  void SetConsent(bool consent) override;
  void SetConsentObject(const std::vector<std::pair<std::string, std::string>>& entries) override;
  std::array<std::string, 2> testDeviceIds() const override;

  /// Frame step 1, after the results of the queue: the banner's place in the safe area, and the
  /// full-screen ad's close button, Esc and headless time.
  void Frame(double now);

  bool initialized() const { return init_ == Init::Complete; }
  /// The full-screen ad up now, or nullptr.
  const StandInAd* showing() const { return showing_.get(); }
  AdOverlay& overlay() { return *overlay_; }

  // For the ad objects.
  void Load(StandInAd& ad, const AdRequest& request);
  void Show(StandInAd& ad);
  void Destroy(StandInAd& ad);

  // What the player does on the overlay.
  void BannerPressed();
  void BodyPressed();
  void ClosePressed();

 private:
  enum class Init { NotAsked, Pending, Complete, Never };
  void Announce();
  void StartLoad(std::shared_ptr<StandInAd> ad, unsigned generation);
  void FinishLoad(StandInAd& ad, unsigned generation);
  /// Takes the full-screen ad down: it reports its reward (rewarded) and closes.
  void CloseFullScreen();

  SdkQueue& queue_;
  SdkSettings& settings_;
  SdkRandom& random_;
  std::unique_ptr<AdOverlay> overlay_;
  Init init_ = Init::NotAsked;
  bool announced_ = false;
  std::vector<std::function<void()>> initCallbacks_;
  std::vector<std::pair<std::shared_ptr<StandInAd>, unsigned>> waitingForInit_;
  std::shared_ptr<StandInAd> showing_;
  double shownAt_ = 0.0;
  bool closeShown_ = false;
  std::weak_ptr<StandInAd> banner_;  // the banner on screen
};

}  // namespace platform
