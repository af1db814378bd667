#pragma once
// One ad object of the stand-in network: its format, unit, load state and whether it is destroyed.
//
// The network holds an ad while it loads or shows, so an ad the game lets go of still finishes
// its load and raises to whoever subscribed, as a real network's would; a destroyed one raises
// nothing more.
#include <memory>
#include <string>

#include "platform/sdk/AdEvents.h"
#include "platform/sdk/AdRequest.h"

namespace platform {

class StandInAdNetwork;

enum class AdEventKind { Loaded, FailedToLoad, Opening, Closed, LeavingApplication, FailedToShow, UserEarnedReward };

class StandInAd : public std::enable_shared_from_this<StandInAd> {
 public:
  enum class Format { Banner, Interstitial, Rewarded };
  enum class State { Created, Loading, Loaded, Failed, Showing, Shown };

  StandInAd(std::weak_ptr<StandInAdNetwork> network, Format format, std::string unit);
  virtual ~StandInAd() = default;
  StandInAd(const StandInAd&) = delete;
  StandInAd& operator=(const StandInAd&) = delete;

  Format format() const { return format_; }
  /// "banner", "interstitial", "rewarded": as the trace names it.
  const char* formatName() const;
  const std::string& unit() const { return unit_; }
  State state() const { return state_; }
  bool isDestroyed() const { return destroyed_; }

  /// Traces the event and raises it to the subscribers, unless the ad is destroyed.
  void Raise(AdEventKind kind, const AdError& error = {}, const Reward& reward = {});

 protected:
  void LoadThroughNetwork(const AdRequest& request);
  bool LoadedNow() const { return state_ == State::Loaded && !destroyed_; }
  void ShowThroughNetwork();
  void DestroyThroughNetwork();
  virtual void Deliver(AdEventKind kind, const AdError& error, const Reward& reward) = 0;

 private:
  friend class StandInAdNetwork;
  std::weak_ptr<StandInAdNetwork> network_;
  Format format_;
  std::string unit_;
  State state_ = State::Created;
  bool destroyed_ = false;
  unsigned loadGeneration_ = 0;  // a newer load makes an older one's result void
};

}  // namespace platform
