#pragma once
// The stand-in network's interstitial: a full-screen "Test ad (stand-in)" page with a close button.
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/StandInAd.h"

namespace platform {

class StandInInterstitialAd final : public InterstitialAd, public StandInAd {
 public:
  StandInInterstitialAd(std::weak_ptr<StandInAdNetwork> network, std::string unit)
      : StandInAd(std::move(network), Format::Interstitial, std::move(unit)) {}
  void LoadAd(const AdRequest& request) override { LoadThroughNetwork(request); }
  bool IsLoaded() const override { return LoadedNow(); }
  void Show() override { ShowThroughNetwork(); }
  void Destroy() override { DestroyThroughNetwork(); }
  bool destroyed() const override { return isDestroyed(); }

 private:
  void Deliver(AdEventKind kind, const AdError& error, const Reward& reward) override;
};

}  // namespace platform
