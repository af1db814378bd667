/*
 * Passes an ad's load, show and destroy calls on to its network, and brings the network's events
 * back through Raise to the format's own Deliver. The network is held weakly, so an ad may outlive
 * it; loading and showing then do nothing.
 */
#include "platform/sdk/StandInAd.h"

#include "platform/sdk/StandInAdNetwork.h"
#include "platform/system/Trace.h"

namespace platform {
namespace {

const char* EventName(AdEventKind kind) {
  switch (kind) {
    case AdEventKind::Loaded: return "loaded";
    case AdEventKind::FailedToLoad: return "failed to load";
    case AdEventKind::Opening: return "opening";
    case AdEventKind::Closed: return "closed";
    case AdEventKind::LeavingApplication: return "leaving application";
    case AdEventKind::FailedToShow: return "failed to show";
    case AdEventKind::UserEarnedReward: return "user earned reward";
  }
  return "unknown";
}

}  // namespace

StandInAd::StandInAd(std::weak_ptr<StandInAdNetwork> network, Format format, std::string unit)
    : network_(std::move(network)), format_(format), unit_(std::move(unit)) {}

const char* StandInAd::formatName() const {
  switch (format_) {
    case Format::Banner: return "banner";
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
  }
  return "unknown";
}

void StandInAd::Raise(AdEventKind kind, const AdError& error, const Reward& reward) {
  // Checked when the event is raised, not when it is queued: an Opening posted by the network's
  // Show is dropped if the ad is destroyed before the queue runs it.
  if (destroyed_) return;
  std::vector<TraceField> fields{{"format", formatName()}, {"unit", unit_}, {"raised", EventName(kind)}};
  if (kind == AdEventKind::FailedToLoad || kind == AdEventKind::FailedToShow)
    fields.push_back({"message", error.message});
  if (kind == AdEventKind::UserEarnedReward) {
    fields.push_back({"amount", reward.amount});
    fields.push_back({"type", reward.type});
  }
  // Traced before delivery, so anything a subscriber does in response comes later in the trace
  // than its cause.
  Trace::Emit("ad", fields);
  Deliver(kind, error, reward);
}

void StandInAd::LoadThroughNetwork(const AdRequest& request) {
  if (auto network = network_.lock()) network->Load(*this, request);
}

void StandInAd::ShowThroughNetwork() {
  if (auto network = network_.lock()) network->Show(*this);
}

void StandInAd::DestroyThroughNetwork() {
  if (destroyed_) return;  // a handle that knows it is gone: destroying twice does nothing
  // The network normally sets the flag, as it also has a banner to hide; with the network gone the
  // ad has to mark itself.
  if (auto network = network_.lock())
    network->Destroy(*this);
  else
    destroyed_ = true;
}

}  // namespace platform
