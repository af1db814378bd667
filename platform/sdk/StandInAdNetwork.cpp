/*
 * Plays the part of an ad network, from start-up through loads to the closing of a full-screen ad.
 * A load goes from Load to StartLoad and, after its latency in the queue, to FinishLoad; before
 * start-up completes it waits in a list instead. A shown ad sits in showing_ until Frame or a
 * press on the overlay leads to CloseFullScreen. The ads' load state is written here, and events
 * leave through the ad's Raise. Queued work finds the network through weak_from_this, so the
 * network has to be owned by a shared_ptr.
 */
#include "platform/sdk/StandInAdNetwork.h"

#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkRandom.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/sdk/StandInAd.h"
#include "platform/sdk/StandInBannerView.h"
#include "platform/sdk/StandInInterstitialAd.h"
#include "platform/sdk/StandInRewardedAd.h"
#include "platform/system/Application.h"
#include "platform/system/Trace.h"

namespace platform {
namespace {

// The comma depends on what has been written so far: {"a", "b"} gives "a,b", and an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ",") + s;
  return out;
}

const char* GenderName(AdGender gender) {
  switch (gender) {
    case AdGender::Male: return "male";
    case AdGender::Female: return "female";
    case AdGender::Unknown: break;
  }
  return "unknown";
}

// Pads with zeros, so month 3 is written 03. A four-digit year makes 10 characters and a
// terminator, which fit the 16 bytes; snprintf cuts anything longer.
std::string DateText(const AdDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace

// The queue, settings and random stream are kept by reference and must outlive the network. The
// overlay is owned here, and its callbacks capture this.
StandInAdNetwork::StandInAdNetwork(Engine& engine, SdkQueue& queue, SdkSettings& settings, SdkRandom& random)
    : queue_(queue),
      settings_(settings),
      random_(random),
      overlay_(std::make_unique<AdOverlay>(
          engine, [this] { BannerPressed(); }, [this] { BodyPressed(); }, [this] { ClosePressed(); })) {}

// Defined here because the header only declares AdOverlay, and the unique_ptr needs the complete
// type to delete it.
StandInAdNetwork::~StandInAdNetwork() = default;

// Logs once per network, whichever comes first: Initialize or the creation of an ad.
void StandInAdNetwork::Announce() {
  if (announced_) return;
  announced_ = true;
  Log::Info("Ad network stand-in: test ads only; no request leaves this machine");
}

// The first call starts the start-up. A call while it is pending joins the same one, a call after
// it completes still gets its callback through the queue, and a call after Never drops the
// callback.
void StandInAdNetwork::Initialize(std::function<void()> onInitComplete) {
  Announce();
  Trace::Emit("ad", {{"call", "initialize"}});
  const AdSdkSettings& s = settings_.ads();
  switch (init_) {
    case Init::Complete: queue_.Post(0.0, "the ad network's start-up", std::move(onInitComplete)); return;
    case Init::Pending: initCallbacks_.push_back(std::move(onInitComplete)); return;
    case Init::Never: return;
    case Init::NotAsked: break;
  }
  // A negative latency stands for a start-up that never ends, and nothing leads out of Never
  // again. Zero is not negative, so it still completes through the queue.
  if (s.initLatency < 0.0f) {
    init_ = Init::Never;
    Log::Info("Ad network stand-in: initialisation never completes (initLatency below 0); no ad will load");
    return;
  }
  init_ = Init::Pending;
  initCallbacks_.push_back(std::move(onInitComplete));
  std::weak_ptr<StandInAdNetwork> self = weak_from_this();
  queue_.Post(s.initLatency, "the ad network's start-up", [self] {
    auto network = self.lock();
    if (!network) return;
    // Set before the callbacks run, so a load requested inside one goes straight to StartLoad
    // instead of joining the waiting list.
    network->init_ = Init::Complete;
    Trace::Emit("ad", {{"raised", "initialized"}});
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(network->initCallbacks_);
    for (auto& callback : callbacks) callback();
    std::vector<std::pair<std::shared_ptr<StandInAd>, unsigned>> waiting;
    // Taken after the callbacks, and each entry keeps the generation it was requested with. If a
    // callback loads a waiting ad again, generation 1 in the list no longer matches the ad's 2 and
    // StartLoad drops it.
    waiting.swap(network->waitingForInit_);
    // The load latency counts from here, not from the request: with a start-up of 1 and a load
    // latency of 2, an ad requested at 0 finishes at about 3.
    for (auto& [ad, generation] : waiting) network->StartLoad(std::move(ad), generation);
  });
}

void StandInAdNetwork::SetiOSAppPauseOnBackground(bool pause) {
  Trace::Emit("ad", {{"call", "setiOSAppPauseOnBackground"}, {"value", pause}});
}

void StandInAdNetwork::InitializeMediationAdapter() {
  Trace::Emit("ad", {{"call", "initializeAdapter"}, {"network", 2}});
}

// The size argument is not read, and the position goes only to the trace. Creating a banner shows
// nothing; the strip appears when a load succeeds.
std::shared_ptr<BannerView> StandInAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize /*size*/,
                                                               AdPosition position) {
  Announce();
  Trace::Emit("ad", {{"format", "banner"},
                     {"call", "create"},
                     {"unit", adUnitId},
                     {"size", "320x50"},
                     {"position", position == AdPosition::Top ? "top" : "bottom"}});
  return std::make_shared<StandInBannerView>(weak_from_this(), adUnitId);
}

std::shared_ptr<InterstitialAd> StandInAdNetwork::CreateInterstitial(const std::string& adUnitId) {
  Announce();
  Trace::Emit("ad", {{"format", "interstitial"}, {"call", "create"}, {"unit", adUnitId}});
  return std::make_shared<StandInInterstitialAd>(weak_from_this(), adUnitId);
}

std::shared_ptr<RewardedAd> StandInAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
  Announce();
  Trace::Emit("ad", {{"format", "rewarded"}, {"call", "create"}, {"unit", adUnitId}});
  return std::make_shared<StandInRewardedAd>(weak_from_this(), adUnitId);
}

void StandInAdNetwork::SetGdprConsentMetaData(bool consent) {
  Trace::Emit("ad", {{"call", "consent"}, {"network", 1}, {"gdpr.consent", consent}});
}

void StandInAdNetwork::SetUserConsent(bool consent) {
  Trace::Emit("ad", {{"call", "consent"}, {"network", 2}, {"userConsent", consent}});
}

void StandInAdNetwork::SetAgeRestrictedUser(bool restricted) {
  Trace::Emit("ad", {{"call", "ageRestricted"}, {"network", 2}, {"value", restricted}});
}

void StandInAdNetwork::SetConsent(bool consent) {
  Trace::Emit("ad", {{"call", "consent"}, {"network", 3}, {"consent", consent}});
}

// The keys become field names as they are, in the order given.
void StandInAdNetwork::SetConsentObject(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<TraceField> fields{{"call", "consent"}, {"network", 4}};
  for (const auto& [key, value] : entries) fields.push_back({key, value});
  Trace::Emit("ad", fields);
}

std::array<std::string, 2> StandInAdNetwork::testDeviceIds() const { return settings_.ads().testDeviceIds; }

void StandInAdNetwork::Load(StandInAd& ad, const AdRequest& request) {
  std::vector<TraceField> fields{{"format", ad.formatName()},
                                 {"call", "load"},
                                 {"unit", ad.unit()},
                                 {"testDevices", Joined(request.testDevices)},
                                 {"keywords", Joined(request.keywords)},
                                 {"gender", GenderName(request.gender)}};
  if (request.birthday) fields.push_back({"birthday", DateText(*request.birthday)});
  // Tests whether a value was given, not what it is, so an explicit false is traced too.
  if (request.childDirectedTreatment) fields.push_back({"childDirected", *request.childDirectedTreatment});
  for (const auto& [key, value] : request.extras) fields.push_back({"extra." + key, value});
  Trace::Emit("ad", fields);
  // Comes after the trace, so a load asked of a destroyed ad is still recorded but changes
  // nothing.
  if (ad.destroyed_) return;
  ad.state_ = StandInAd::State::Loading;
  // Two loads in a row get generations 1 and 2. The first then fails the comparison in StartLoad
  // or FinishLoad, so only the newer one can raise a result.
  const unsigned generation = ++ad.loadGeneration_;
  if (init_ != Init::Complete) {
    // Held until the start-up completes; for ever when it never does.
    waitingForInit_.emplace_back(ad.shared_from_this(), generation);
    return;
  }
  StartLoad(ad.shared_from_this(), generation);
}

// Checks again because the ad may have waited for the start-up, and been destroyed or reloaded
// meanwhile. FinishLoad repeats the check for the time spent in the queue.
void StandInAdNetwork::StartLoad(std::shared_ptr<StandInAd> ad, unsigned generation) {
  if (ad->destroyed_ || ad->loadGeneration_ != generation) return;
  std::weak_ptr<StandInAdNetwork> self = weak_from_this();
  // The queue holds the ad until its load ends, whether or not the game still does.
  queue_.Post(settings_.ads().loadLatency, "an ad load", [self, ad = std::move(ad), generation] {
    if (auto network = self.lock()) network->FinishLoad(*ad, generation);
  });
}

void StandInAdNetwork::FinishLoad(StandInAd& ad, unsigned generation) {
  if (ad.destroyed_ || ad.loadGeneration_ != generation) return;
  // A configured loadFailureMessage wins over the draw. Without one, a fillRate of 0.5 fills on a
  // draw of 0.3 and takes noFillMessage on 0.7; the comparison is strict, so a rate of 0 does not
  // fill even on a draw of 0.
  const AdSdkSettings& s = settings_.ads();
  std::string failure = s.loadFailureMessage;
  // The fill is drawn for every load that gets this far, so forced failures leave the stream as it was.
  const bool filled = random_.value() < static_cast<double>(s.fillRate);
  if (failure.empty() && !filled) failure = s.noFillMessage;
  if (!failure.empty()) {
    // The state is set before the event so that a handler may load again at once; set afterwards,
    // it would overwrite the new Loading.
    ad.state_ = StandInAd::State::Failed;
    ad.Raise(AdEventKind::FailedToLoad, AdError{failure});
    return;
  }
  ad.state_ = StandInAd::State::Loaded;
  // A banner has no show call: loading puts it up. The latest one loaded takes over banner_, so
  // presses go to it, and destroying an earlier banner leaves the strip alone. This precedes the
  // Loaded event, so a handler that destroys the banner does hide it.
  if (ad.format() == StandInAd::Format::Banner) {
    banner_ = ad.weak_from_this();
    overlay_->ShowBanner();
  }
  ad.Raise(AdEventKind::Loaded);
}

void StandInAdNetwork::Show(StandInAd& ad) {
  Trace::Emit("ad", {{"format", ad.formatName()}, {"call", "show"}, {"unit", ad.unit()}});
  if (ad.destroyed_ || ad.state_ != StandInAd::State::Loaded || ad.format() == StandInAd::Format::Banner) return;
  const bool rewarded = ad.format() == StandInAd::Format::Rewarded;
  // The configured show failure applies to rewarded ads only.
  std::string failure = rewarded ? settings_.ads().showFailureMessage : std::string();
  // The interstitial turned away here stays Loaded and can be shown later, while a rewarded ad
  // goes on to fail and uses up its load.
  if (showing_) {
    // One full-screen ad at a time; an interstitial has no event to say so.
    if (!rewarded) return;
    failure = "Another ad is being shown";
  }
  std::shared_ptr<StandInAd> held = ad.shared_from_this();
  if (!failure.empty()) {
    // Shown also marks a failed attempt, so LoadedNow is false until the ad loads again.
    ad.state_ = StandInAd::State::Shown;
    queue_.Post(0.0, "an ad show", [held, failure] { held->Raise(AdEventKind::FailedToShow, AdError{failure}); });
    return;
  }
  ad.state_ = StandInAd::State::Showing;
  // A strong reference, so an ad on screen lives until it is closed even if the game lets go of
  // it.
  showing_ = held;
  // Frame subtracts this from its argument, so the caller has to pass the same unscaled clock.
  shownAt_ = Time::unscaledTimeAsDouble();
  closeShown_ = false;
  overlay_->OpenFullScreen(rewarded ? "Rewarded video" : "Interstitial");
  // The page is up already, but the event goes through the queue; the captured pointer keeps the
  // ad alive until then.
  queue_.Post(0.0, "an ad show", [held] { held->Raise(AdEventKind::Opening); });
}

void StandInAdNetwork::Destroy(StandInAd& ad) {
  if (ad.destroyed_) return;
  Trace::Emit("ad", {{"format", ad.formatName()}, {"call", "destroy"}, {"unit", ad.unit()}});
  ad.destroyed_ = true;
  // Matches only the banner on screen; for any other ad the overlay is left alone.
  if (banner_.lock().get() == &ad) {
    banner_.reset();
    overlay_->HideBanner();
  }
  // An ad on screen stays until the player closes it (on a phone the game does not even run
  // meanwhile); destroyed, it raises nothing when it goes.
}

// Expects one call per frame. The close button appears once per showing, but Esc closes the ad
// even before that.
void StandInAdNetwork::Frame(double now) {
  if (overlay_->bannerShown()) overlay_->FitSafeArea();
  if (!showing_) return;
  const AdSdkSettings& s = settings_.ads();
  const double shownFor = now - shownAt_;
  // The small tolerance absorbs rounding in the time difference: with a delay of 5, a shownFor of
  // 4.9999999 already counts.
  if (!closeShown_ && shownFor + 1e-6 >= s.closeButtonDelay) {
    closeShown_ = true;
    overlay_->ShowCloseButton();
  }
  overlay_->FitSafeArea();
  // The ad answers Esc (the phone's back button); the level below never sees it.
  if (Input::ConsumeKeyDown(KeyCode::Escape) || (Application::isHeadless() && shownFor + 1e-6 >= s.showSeconds))
    CloseFullScreen();
}

// Esc, the headless timeout and the close button all end here, and a rewarded ad reports its
// reward however long it was up.
void StandInAdNetwork::CloseFullScreen() {
  // showing_ is emptied before any event, so a handler can show the next ad without being told
  // that another is up. The local pointer keeps this one alive through both events.
  std::shared_ptr<StandInAd> ad = std::move(showing_);
  showing_.reset();
  overlay_->CloseFullScreen();
  if (!ad) return;
  // Set before the events, so a handler that loads the same ad again keeps its Loading state.
  if (!ad->destroyed_) ad->state_ = StandInAd::State::Shown;
  // A destroyed ad raises neither.
  if (ad->format() == StandInAd::Format::Rewarded) {
    const AdSdkSettings& s = settings_.ads();
    ad->Raise(AdEventKind::UserEarnedReward, {}, Reward{s.rewardAmount, s.rewardType});
  }
  // Raise checks the destroyed flag afresh, so an ad destroyed by its own reward handler does not
  // raise Closed.
  ad->Raise(AdEventKind::Closed);
}

// One press raises all three events in a row. The local pointer keeps the banner alive throughout,
// and if a handler destroys it the remaining events are dropped.
void StandInAdNetwork::BannerPressed() {
  std::shared_ptr<StandInAd> banner = banner_.lock();
  if (!banner) return;
  // The advertiser's page would open: the banner opens, the game goes to the background, and it closes on return.
  banner->Raise(AdEventKind::Opening);
  banner->Raise(AdEventKind::LeavingApplication);
  banner->Raise(AdEventKind::Closed);
}

void StandInAdNetwork::BodyPressed() {
  // A rewarded ad has no leaving-application event to raise.
  if (showing_ && showing_->format() == StandInAd::Format::Interstitial)
    showing_->Raise(AdEventKind::LeavingApplication);
}

// A press with no ad up does nothing.
void StandInAdNetwork::ClosePressed() {
  if (showing_) CloseFullScreen();
}

}  // namespace platform
