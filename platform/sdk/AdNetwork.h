#pragma once
// The mobile ad network with its mediation adapters: what the game's ad controller needs of it.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/BannerView.h"
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/RewardedAd.h"

namespace platform {

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  /// Asynchronous: onInitComplete runs once on the main thread when initialisation completes
  /// (perhaps never). Loads asked for before then wait for it.
  virtual void Initialize(std::function<void()> onInitComplete) = 0;
  /// iOS only: whether the app pauses while a full-screen ad is up.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  /// Starts the adapter of the second mediated network.
  virtual void InitializeMediationAdapter() = 0;

  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;

  // Consent of the mediated networks, each in the form that network takes.
  /// First network: the GDPR consent meta data.
  virtual void SetGdprConsentMetaData(bool consent) = 0;
  /// Second network: the user's consent, and whether the user is age-restricted.
  virtual void SetUserConsent(bool consent) = 0;
  virtual void SetAgeRestrictedUser(bool restricted) = 0;
  /// Third network: consent.
  virtual void SetConsent(bool consent) = 0;
  /// Fourth network: a consent object of text entries.
  virtual void SetConsentObject(const std::vector<std::pair<std::string, std::string>>& entries) = 0;

  /// The devices this network serves test ads to (what a request names after the emulator).
  virtual std::array<std::string, 2> testDeviceIds() const = 0;
};

}  // namespace platform
