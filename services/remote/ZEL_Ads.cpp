/*
 * Carries the client's downloaded or cached settings into PlayerPrefs and then activates the ads
 * manager. Start chooses between two paths: a first run polls in LoadData until the client is
 * initialized, while later runs copy what the client can give at once. Both end in
 * GetRemoteSettings followed by ActivateAdsManager, an order that has the identifiers stored
 * before the ads manager wakes.
 */
#include "services/remote/ZEL_Ads.h"

#include "game/flow/Constant.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/system/Application.h"
#include "platform/system/TraceValue.h"
#include "services/remote/ZEL_SDK/ZEL_Settings.h"

using namespace platform;

DOORSTEP_TYPE(ZEL_Ads) {
  r.Field("ZEL_Settings_instance", &ZEL_Ads::ZEL_Settings_instance)
      .Required()
      .Field("adsManager", &ZEL_Ads::adsManager)
      .Required()
      .Method("GetRemoteSettings", &ZEL_Ads::GetRemoteSettings)
      .Method("ShowNewGameAd", &ZEL_Ads::ShowNewGameAd);
}

void ZEL_Ads::Start() {
  // Only the root is marked: the ads manager lives under it and survives with it.
  gameObject().engine().DontDestroyOnLoad(gameObject());
  if (PlayerPrefs::GetInt(InitializedKey, 0) == 0) {
    StartCoroutine(LoadData());
    return;
  }
  // The client may still be downloading here; its GetRemoteSettings then answers from the cache
  // file of an earlier run.
  GetRemoteSettings();
  ActivateAdsManager();
}

Routine ZEL_Ads::LoadData() {
  // No time limit: a first run whose chain never completes starts no ads.
  for (;;) {
    ZEL_SDK::ZEL_Settings* client = ZEL_Settings_instance.get();
    // Sampled before the wait, so one more frame passes between seeing the client ready and
    // leaving the loop.
    const bool loaded = client && client->isInitialized;
    co_await WaitForEndOfFrame{};
    if (loaded) break;
  }
  // Set only after a completed download, so a first run that was cut short waits again at the next
  // start.
  PlayerPrefs::SetInt(InitializedKey, 1);
  co_await WaitForEndOfFrame{};
  GetRemoteSettings();
  ActivateAdsManager();
}

void ZEL_Ads::GetRemoteSettings() {
  // Must come before RateLink: asking the client for its settings also loads the cached apps list
  // in which the rate link is looked up. With no records the stored preferences keep their earlier
  // values.
  if (!GetRemoteValues()) return;
  // Only this call reports a refused link; the log line below passes false, so the warning appears
  // once. A refused or missing link is stored as "", replacing an earlier one.
  PlayerPrefs::SetString(Constant::RateURL, RateLink(true));
  Log::Info("Rate Link " + RateLink(false));
}

bool ZEL_Ads::GetRemoteValues() {
  ZEL_SDK::ZEL_Settings* client = ZEL_Settings_instance.get();
  const auto settings = client ? client->GetRemoteSettings() : std::nullopt;
  if (!settings) return false;
  const ZEL_SDK::RemoteSettings_ZEL& s = *settings;
  PlayerPrefs::SetString(Constant::AndriodAppId, s.admobGPAppID);
  PlayerPrefs::SetString(Constant::IosAppId, s.admobIOSAppID);
  PlayerPrefs::SetString(Constant::AndriodBanner, s.admobGPBanner);
  PlayerPrefs::SetString(Constant::IosBanner, s.admobIOSBanner);
  PlayerPrefs::SetString(Constant::AndriodInterstitial, s.admobGPInterstitial);
  PlayerPrefs::SetString(Constant::IosInterstitial, s.admobIOSInterstitial);
  PlayerPrefs::SetString(Constant::AndroidRewarded, s.admobGPRewarded);
  PlayerPrefs::SetString(Constant::IosRewarded, s.admobIOSRewarded);
  PlayerPrefs::SetString(Constant::Andriod_UAds, s.unityAdsGP);
  PlayerPrefs::SetString(Constant::Ios_UAds, s.unityAdsIOS);
  return true;
}

std::string ZEL_Ads::RateLink(bool report) {
  ZEL_SDK::ZEL_Settings* client = ZEL_Settings_instance.get();
  // Empty as well when the apps list has no entry of this game's name, which passes without a
  // warning.
  std::string link = client ? client->GetRateGameLink() : std::string();
  // The prompt would offer a rating that cannot open: no link rather than that.
  if (!link.empty() && !Application::IsOpenableURL(link)) {
    if (report) Log::Warning("Rate Link refused, not an http, https or market link: " + Printable(link));
    link.clear();
  }
  return link;
}

void ZEL_Ads::ActivateAdsManager() {
  if (GameObject* ads = adsManager.get()) ads->SetActive(true);
}

void ZEL_Ads::ShowNewGameAd() {
  ZEL_SDK::ZEL_Settings* client = ZEL_Settings_instance.get();
  // Until this run's chain has finished, the press is dropped rather than remembered.
  if (client && client->isInitialized) client->ShowNewGameAd();
}

std::string ZEL_Ads::NewGameLink() {
  ZEL_SDK::ZEL_Settings* client = ZEL_Settings_instance.get();
  return client ? client->GetNewGameAdLink() : std::string();
}
