#pragma once
// The stand-in network's rewarded ad: a full-screen test page that, once closed, reports its reward.
#include "platform/sdk/RewardedAd.h"
#include "platform/sdk/StandInAd.h"

namespace platform {

class StandInRewardedAd final : public RewardedAd, public StandInAd {
 public:
  StandInRewardedAd(std::weak_ptr<StandInAdNetwork> network, std::string unit)
      : StandInAd(std::move(network), Format::Rewarded, std::move(unit)) {}
  void LoadAd(const AdRequest& request) override { LoadThroughNetwork(request); }
  bool IsLoaded() const override { return LoadedNow(); }
  void Show() override { ShowThroughNetwork(); }

 private:
  void Deliver(AdEventKind kind, const AdError& error, const Reward& reward) override;
};

}  // namespace platform
