/*
 * Loads, reloads and shows the banner, interstitial and rewarded ad through the AdNetwork
 * interface. Start reads the ad units from the preferences and initialises the network; its
 * callback opens the timer in Update, which replaces any interstitial or rewarded ad that is not
 * loaded. Each request creates a fresh ad object, subscribes this controller's handlers and only
 * then loads it. The handlers log, and two of them also keep rewardState. Without a network, or
 * with an empty Android unit, a request returns and leaves the existing ad in place.
 */
#include "services/ads/GoogleMobileAdsMediationScript.h"

#include <functional>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/core/Reflect.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/Sdks.h"
#include "platform/sdk/SettingsCheck.h"

using namespace platform;

// These names are the ones by which bindings and delayed calls find the methods, so renaming one
// breaks whatever refers to it by text.
DOORSTEP_TYPE(GoogleMobileAdsMediationScript) {
  r.Method("RequestBanner", &GoogleMobileAdsMediationScript::RequestBanner)
      .Method("DestroyBanner", &GoogleMobileAdsMediationScript::DestroyBanner)
      .Method("RequestInterstitial", &GoogleMobileAdsMediationScript::RequestInterstitial)
      .Method("CreateAndLoadRewardedAd", &GoogleMobileAdsMediationScript::CreateAndLoadRewardedAd)
      .Method("ShowInterstitial", &GoogleMobileAdsMediationScript::ShowInterstitial)
      .Method("ShowInterstitialAd", &GoogleMobileAdsMediationScript::ShowInterstitialAd)
      .Method("ShowRewardedVideo", &GoogleMobileAdsMediationScript::ShowRewardedVideo)
      .Method("ShowFreeModeAd", &GoogleMobileAdsMediationScript::ShowFreeModeAd)
      .Method("Consent", &GoogleMobileAdsMediationScript::Consent)
      .Method("RestrictAge", &GoogleMobileAdsMediationScript::RestrictAge)
      .Method("Show_More_Apps", &GoogleMobileAdsMediationScript::Show_More_Apps);
}

namespace {

using Script = GoogleMobileAdsMediationScript;

// The network's messages come from outside: one line each, whatever they hold.
std::string Message(const AdError& error) { return Printable(error.message); }

// An ad object's event reaches the controller only while it lives: the network may raise after
// the ads manager object is gone.
// Built with append: GCC 12 warns falsely (-Warray-bounds) on operator+ of a short literal.
void Tagged(const char* text) {
  std::string line(GoogleMobileAdsMediationScript::kTag);
  line.append(text);
  Log::Info(line);
}

// Wraps a handler so that it can be subscribed to an ad event with matching arguments. The Ref is
// captured by value and looked up at each event, so an event that arrives after the controller is
// gone is dropped instead of calling through a dangling pointer.
template <class... Args>
std::function<void(Args...)> To(Ref<Script> self, void (Script::*handler)(Args...)) {
  return [self, handler](Args... args) {
    if (Script* receiver = self.get()) (receiver->*handler)(args...);
  };
}

}  // namespace

void GoogleMobileAdsMediationScript::ReadAdUnits() {
  // The units are read once per controller, by whichever of Start or a request comes first. They
  // must be in the preferences by then, since later changes there are not picked up.
  if (adUnitsRead_) return;
  adUnitsRead_ = true;
  // The key spellings are part of the stored data: a corrected one would find nothing and give the
  // empty default, which turns that ad format off.
  android_Banner = PlayerPrefs::GetString("AndriodBanner", "");
  ios_Banner = PlayerPrefs::GetString("IosBanner", "");
  andriod_Interstitial = PlayerPrefs::GetString("AndriodInterstitial", "");
  ios_Interstitial = PlayerPrefs::GetString("IosInterstitial", "");
  andriod_Rewarded = PlayerPrefs::GetString("AndroidRewarded", "");
  ios_Rewarded = PlayerPrefs::GetString("IosRewarded", "");
}

void GoogleMobileAdsMediationScript::Start() {
  ReadAdUnits();
  AdNetwork* network = Sdks::ads();
  if (!network) return;
  // The network lives for the run; its callback finds out whether this controller still does.
  Ref<GoogleMobileAdsMediationScript> self(this);
  // The flag is set only when the network reports back, so Update loads nothing before that.
  network->Initialize([self] {
    if (GoogleMobileAdsMediationScript* receiver = self.get()) receiver->isAdmobInterstitialLoaded = true;
  });
  network->SetiOSAppPauseOnBackground(true);
  network->InitializeMediationAdapter();
}

void GoogleMobileAdsMediationScript::Update() {
  // Despite its name, this flag means that the network is initialised; it says nothing about an
  // interstitial being loaded.
  if (!isAdmobInterstitialLoaded) return;
  // Counts down in seconds. With 0.010 left and a frame of 0.016 it reaches -0.006, loads and
  // starts again from the full kReloadDelay; the overshoot is not carried over.
  adCashDelay -= Time::deltaTime();
  if (adCashDelay < 0.0f) {
    LoadRewardedVideo_();
    adCashDelay = kReloadDelay;
    Log::Info("LoadRewardedVideo_");
  }
}

void GoogleMobileAdsMediationScript::LoadRewardedVideo_() {
  // An ad that is still loading counts as not loaded, so a load slower than the delay is replaced
  // by a new one at the next expiry.
  if (!rewardedAd || !rewardedAd->IsLoaded()) CreateAndLoadRewardedAd();
  if (!interstitial || !interstitial->IsLoaded()) RequestInterstitial();
}

// Builds the request shared by all three formats, so a change to the targeting here affects
// banners, interstitials and rewarded ads alike.
AdRequest GoogleMobileAdsMediationScript::CreateAdRequest() const {
  AdRequest::Builder builder;
  builder.AddTestDevice(AdRequest::kTestDeviceSimulator);
  // The simulator is always listed as a test device; the network's own ids are added when there is
  // one.
  if (AdNetwork* network = Sdks::ads())
    for (const std::string& id : network->testDeviceIds()) builder.AddTestDevice(id);
  return builder.AddKeyword("game")
      .SetGender(AdGender::Male)
      .SetBirthday({1985, 1, 1})
      .TagForChildDirectedTreatment(false)
      .AddExtra("color_bg", "9B30FF")
      .Build();
}

// A missing ad and one still loading both answer false.
bool GoogleMobileAdsMediationScript::HasSRewardedVideo() const { return rewardedAd && rewardedAd->IsLoaded(); }

bool GoogleMobileAdsMediationScript::InterstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }

void GoogleMobileAdsMediationScript::RequestBanner() {
  // The menu's poll can come in the frame the object is switched on, before Start: the units the
  // bridge stored are there already, so the banner is not lost to an empty one.
  ReadAdUnits();
  AdNetwork* network = Sdks::ads();
  // Tested before the old banner is destroyed, so a request that cannot be met leaves the current
  // banner on screen.
  if (android_Banner.empty() || !network) return;
  // The old banner knows it is destroyed: after DestroyBanner this does nothing.
  if (bannerView) bannerView->Destroy();
  bannerView = network->CreateBannerView(android_Banner, AdSize::Banner, AdPosition::Bottom);
  Ref<GoogleMobileAdsMediationScript> self(this);
  // All handlers are attached before LoadAd, so that an event raised during the load call itself
  // is not missed.
  bannerView->OnAdLoaded.Subscribe(To(self, &Script::HandleAdLoaded));
  bannerView->OnAdFailedToLoad.Subscribe(To(self, &Script::HandleAdFailedToLoad));
  bannerView->OnAdOpening.Subscribe(To(self, &Script::HandleAdOpened));
  bannerView->OnAdClosed.Subscribe(To(self, &Script::HandleAdClosed));
  bannerView->OnAdLeavingApplication.Subscribe(To(self, &Script::HandleAdLeftApplication));
  bannerView->LoadAd(CreateAdRequest());
}

void GoogleMobileAdsMediationScript::DestroyBanner() {
  // The pointer is kept, so a later RequestBanner destroys the same banner again before it
  // replaces it.
  if (bannerView) bannerView->Destroy();
}

void GoogleMobileAdsMediationScript::RequestInterstitial() {
  ReadAdUnits();
  AdNetwork* network = Sdks::ads();
  // As with the banner, an unmet request keeps the interstitial that is already there.
  if (andriod_Interstitial.empty() || !network) return;
  // A destroyed interstitial raises nothing more, though its load may still be under way.
  if (interstitial) interstitial->Destroy();
  // From here on InterstitialLoaded answers for the new ad, so it is false until that one has
  // loaded.
  interstitial = network->CreateInterstitial(andriod_Interstitial);
  Ref<GoogleMobileAdsMediationScript> self(this);
  interstitial->OnAdLoaded.Subscribe(To(self, &Script::HandleInterstitialLoaded));
  interstitial->OnAdFailedToLoad.Subscribe(To(self, &Script::HandleInterstitialFailedToLoad));
  interstitial->OnAdOpening.Subscribe(To(self, &Script::HandleInterstitialOpened));
  interstitial->OnAdClosed.Subscribe(To(self, &Script::HandleInterstitialClosed));
  interstitial->OnAdLeavingApplication.Subscribe(To(self, &Script::HandleInterstitialLeftApplication));
  interstitial->LoadAd(CreateAdRequest());
}

void GoogleMobileAdsMediationScript::CreateAndLoadRewardedAd() {
  ReadAdUnits();
  AdNetwork* network = Sdks::ads();
  if (andriod_Rewarded.empty() || !network) return;
  // The previous one is dropped, not destroyed: the network may still raise its load.
  rewardedAd = network->CreateRewardedAd(andriod_Rewarded);
  // The handlers are not told which ad raised an event, so a late load of the previous ad is
  // logged just like one of the new ad.
  Ref<GoogleMobileAdsMediationScript> self(this);
  rewardedAd->OnAdLoaded.Subscribe(To(self, &Script::HandleRewardedAdLoaded));
  rewardedAd->OnAdFailedToLoad.Subscribe(To(self, &Script::HandleRewardedAdFailedToLoad));
  rewardedAd->OnAdOpening.Subscribe(To(self, &Script::HandleRewardedAdOpening));
  rewardedAd->OnAdFailedToShow.Subscribe(To(self, &Script::HandleRewardedAdFailedToShow));
  // The reward arrives through its own event, apart from closing: an ad closed early raises no
  // reward and leaves rewardState false.
  rewardedAd->OnUserEarnedReward.Subscribe(To(self, &Script::CallBackRewardedVideo));
  rewardedAd->OnAdClosed.Subscribe(To(self, &Script::HandleRewardedAdClosed));
  rewardedAd->LoadAd(CreateAdRequest());
}

void GoogleMobileAdsMediationScript::ShowInterstitial() {
  Tagged("checking Interstitial is ready or not");
  // Checked here as well as in AdsManager, because this method can also be called directly or by
  // its registered name.
  if (!interstitial || !interstitial->IsLoaded()) {
    Tagged("Interstitial is not ready yet");
    return;
  }
  Tagged("Interstitial is ready and about to show");
  interstitial->Show();
}

void GoogleMobileAdsMediationScript::ShowInterstitialAd() { ShowInterstitial(); }

void GoogleMobileAdsMediationScript::ShowRewardedVideo() { ShowRewardedAd(); }

// Shows the ad only when it is loaded. Nothing is requested here on failure; the timer in Update
// takes care of the next load.
void GoogleMobileAdsMediationScript::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    return;
  }
  Log::Info("Rewarded ad is not ready yet");
}

void GoogleMobileAdsMediationScript::ShowFreeModeAd() {
  // Prefers the rewarded ad and falls back to the interstitial. ShowInterstitial makes its own
  // check, so with neither loaded the call only logs.
  if (rewardedAd && rewardedAd->IsLoaded())
    ShowRewardedAd();
  else
    ShowInterstitial();
}

// Hands the same choice to the network in four forms. For true, the consent object holds "true"
// and "1"; for false, "false" and "0". Nothing is stored here, so without a network the choice is
// lost and the caller has to repeat it.
void GoogleMobileAdsMediationScript::Consent(bool value) {
  AdNetwork* network = Sdks::ads();
  if (!network) return;
  network->SetGdprConsentMetaData(value);
  network->SetUserConsent(value);
  network->SetConsent(value);
  network->SetConsentObject({{"gdpr_consent_available", value ? "true" : "false"}, {"gdpr", value ? "1" : "0"}});
}

void GoogleMobileAdsMediationScript::RestrictAge(bool value) {
  if (AdNetwork* network = Sdks::ads()) network->SetAgeRestrictedUser(value);
}

void GoogleMobileAdsMediationScript::Show_More_Apps() {}

void GoogleMobileAdsMediationScript::HandleAdLoaded() { Log::Info("HandleAdLoaded event received"); }
// Only logs: the timer in Update does not cover banners, so a failed one waits for the next
// RequestBanner.
void GoogleMobileAdsMediationScript::HandleAdFailedToLoad(const AdError& error) {
  Log::Info("HandleFailedToReceiveAd event received with message: " + Message(error));
}
void GoogleMobileAdsMediationScript::HandleAdOpened() { Log::Info("HandleAdOpened event received"); }
void GoogleMobileAdsMediationScript::HandleAdClosed() { Log::Info("HandleAdClosed event received"); }
void GoogleMobileAdsMediationScript::HandleAdLeftApplication() { Log::Info("HandleAdLeftApplication event received"); }

void GoogleMobileAdsMediationScript::HandleInterstitialLoaded() {
  Log::Info("HandleInterstitialLoaded event received");
}
// No retry here: when the timer next expires it finds the interstitial not loaded and requests
// another.
void GoogleMobileAdsMediationScript::HandleInterstitialFailedToLoad(const AdError& error) {
  Log::Info("HandleInterstitialFailedToLoad event received with message: " + Message(error));
}
void GoogleMobileAdsMediationScript::HandleInterstitialOpened() {
  Log::Info("HandleInterstitialOpened event received");
}
// The next interstitial is not requested here either, but left to the timer.
void GoogleMobileAdsMediationScript::HandleInterstitialClosed() {
  Log::Info("HandleInterstitialClosed event received");
}
void GoogleMobileAdsMediationScript::HandleInterstitialLeftApplication() {
  Log::Info("HandleInterstitialLeftApplication event received");
}

void GoogleMobileAdsMediationScript::HandleRewardedAdLoaded() { Log::Info("HandleRewardedAdLoaded event received"); }
// Retried by the timer in the same way as a failed interstitial.
void GoogleMobileAdsMediationScript::HandleRewardedAdFailedToLoad(const AdError& error) {
  Log::Info("HandleRewardedAdFailedToLoad event received with message: " + Message(error));
}
void GoogleMobileAdsMediationScript::HandleRewardedAdOpening() { Log::Info("HandleRewardedAdOpening event received"); }
void GoogleMobileAdsMediationScript::HandleRewardedAdFailedToShow(const AdError& error) {
  Log::Info("HandleRewardedAdFailedToShow event received with message: " + Message(error));
}
// Raises rewardState, which stays true until the ad closes; code that polls it has to look before
// HandleRewardedAdClosed runs. The reward's type is text from the network, so it goes through
// Printable before it is logged.
void GoogleMobileAdsMediationScript::CallBackRewardedVideo(const Reward& reward) {
  rewardState = true;
  Log::Info("HandleRewardedAdRewarded event received for " + ShortNumber(reward.amount) + " " + Printable(reward.type));
}
void GoogleMobileAdsMediationScript::HandleRewardedAdClosed() {
  // Cleared on every close, so a reward from one ad is not taken for one from the next.
  rewardState = false;
  Log::Info("HandleRewardedAdClosed event received");
}
