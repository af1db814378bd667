/*
 * Raises the rewarded ad's public event that matches the kind given to Deliver, passing the error
 * only to the two failure events and the reward only to the earned-reward event.
 */
#include "platform/sdk/StandInRewardedAd.h"

namespace platform {

void StandInRewardedAd::Deliver(AdEventKind kind, const AdError& error, const Reward& reward) {
  switch (kind) {
    case AdEventKind::Loaded: OnAdLoaded.Raise(); break;
    case AdEventKind::FailedToLoad: OnAdFailedToLoad.Raise(error); break;
    case AdEventKind::Opening: OnAdOpening.Raise(); break;
    case AdEventKind::FailedToShow: OnAdFailedToShow.Raise(error); break;
    case AdEventKind::UserEarnedReward: OnUserEarnedReward.Raise(reward); break;
    case AdEventKind::Closed: OnAdClosed.Raise(); break;
    case AdEventKind::LeavingApplication: break;  // a rewarded ad has no such event
  }
}

}  // namespace platform
