/*
 * Turns each event the network raises on an interstitial into the matching public event; by then
 * StandInAd::Raise has traced it and held back those of a destroyed ad.
 */
#include "platform/sdk/StandInInterstitialAd.h"

namespace platform {

void StandInInterstitialAd::Deliver(AdEventKind kind, const AdError& error, const Reward& /*reward*/) {
  switch (kind) {
    case AdEventKind::Loaded: OnAdLoaded.Raise(); break;
    case AdEventKind::FailedToLoad: OnAdFailedToLoad.Raise(error); break;
    case AdEventKind::Opening: OnAdOpening.Raise(); break;
    case AdEventKind::Closed: OnAdClosed.Raise(); break;
    case AdEventKind::LeavingApplication: OnAdLeavingApplication.Raise(); break;
    default: break;  // an interstitial has no failed-to-show or reward events
  }
}

}  // namespace platform
