/*
 * Forwards ad requests from game code to the ad controller and keeps the shared AdsM reference to
 * the first instance that woke. It holds no ad state: what is loaded is asked of the controller at
 * each call. With no controller set, requests do nothing beyond a log line for the interstitial,
 * and the queries answer false.
 */
#include "services/ads/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "services/ads/GoogleMobileAdsMediationScript.h"
#include "services/remote/ZEL_Ads.h"

using namespace platform;

DOORSTEP_TYPE(AdsManager) {
  r.Field("admobscript", &AdsManager::admobscript)
      .Required()
      .Field("zEL_Ads", &AdsManager::zEL_Ads)
      .Required()
      .Method("ShowInterstitial", &AdsManager::ShowInterstitial)
      .Method("RequestBanner", &AdsManager::RequestBanner)
      .Method("DestroyBanner", &AdsManager::DestroyBanner)
      .Method("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
      .Method("ShowAdmobRewardedVideo", &AdsManager::ShowAdmobRewardedVideo);
}

void AdsManager::Awake() {
  // Placed under the client manager it lives as long as that does; on its own it keeps itself.
  if (!gameObject().parent()) gameObject().engine().DontDestroyOnLoad(gameObject());
  // The first instance to wake keeps the reference; a later one runs without being reachable
  // through AdsM.
  if (!AdsM) AdsM = this;
  Log::Info("*** Ad Manager Instance Created");
}

void AdsManager::OnDestroy() {
  // The test keeps a second instance, when destroyed, from clearing the reference to the first.
  if (AdsM.get() == this) AdsM = nullptr;
}

void AdsManager::ShowInterstitial() {
  GoogleMobileAdsMediationScript* ads = admobscript.get();
  if (ads && ads->InterstitialLoaded()) {
    ads->ShowInterstitial();
    return;
  }
  // Reached both when nothing is loaded and when there is no controller.
  Log::Info("Interstitial Not Loaded Yet");
}

void AdsManager::RequestBanner() {
  if (GoogleMobileAdsMediationScript* ads = admobscript.get()) ads->RequestBanner();
}

void AdsManager::DestroyBanner() {
  if (GoogleMobileAdsMediationScript* ads = admobscript.get()) ads->DestroyBanner();
}

bool AdsManager::HasRewardedVideo() const {
  const GoogleMobileAdsMediationScript* ads = admobscript.get();
  return ads && ads->HasSRewardedVideo();
}

// There is a single rewarded source, so both queries give the same answer.
bool AdsManager::HasAdmobRewardedVideo() const { return HasRewardedVideo(); }

void AdsManager::ShowRewardedVideo() {
  GoogleMobileAdsMediationScript* ads = admobscript.get();
  if (ads && ads->HasSRewardedVideo()) ads->ShowRewardedVideo();
}

void AdsManager::ShowAdmobRewardedVideo() {
  if (GoogleMobileAdsMediationScript* ads = admobscript.get()) ads->ShowRewardedVideo();
}
