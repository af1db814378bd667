#pragma once
// The stand-in network's banner: a yellow "Test ad (stand-in)" strip at the bottom of the safe area.
#include "platform/sdk/BannerView.h"
#include "platform/sdk/StandInAd.h"

namespace platform {

class StandInBannerView final : public BannerView, public StandInAd {
 public:
  StandInBannerView(std::weak_ptr<StandInAdNetwork> network, std::string unit)
      : StandInAd(std::move(network), Format::Banner, std::move(unit)) {}
  void LoadAd(const AdRequest& request) override { LoadThroughNetwork(request); }
  void Destroy() override { DestroyThroughNetwork(); }
  bool destroyed() const override { return isDestroyed(); }

 private:
  void Deliver(AdEventKind kind, const AdError& error, const Reward& reward) override;
};

}  // namespace platform
