#pragma once
// The remote files' records and their cached aggregate: the shapes JSON is mapped into and the
// cache file holds. Fields in declared order; every string starts as the empty text.
#include <string>
#include <vector>

namespace ZEL_SDK {

/// One game's remote settings (GP: the Android store, IOS: the iOS store).
struct RemoteSettings_ZEL {
  std::string unityAdsIOS;
  std::string unityAdsGP;
  std::string admobIOSAppID;
  std::string admobIOSInterstitial;
  std::string admobIOSRewarded;
  std::string admobIOSBanner;
  std::string admobIOSNative;
  std::string admobGPAppID;
  std::string admobGPInterstitial;
  std::string admobGPRewarded;
  std::string admobGPBanner;
  std::string admobGPNative;
  /// The creative group file's name, without ".txt".
  std::string creativeGroup;
};

/// The apps to promote, per platform, in promotion order.
struct CreativeGroup {
  std::vector<std::string> appNames_GP;
  std::vector<std::string> appNames_IOS;
};

struct AppData_Struct {
  /// Matched exactly (letter case included) against gameName and the creative groups.
  std::string name;
  std::string playStoreLink;
  std::string appStoreLink;
  /// Absolute URLs of icon images; one is chosen per download.
  std::vector<std::string> imageUrls;
};

struct AppsList {
  std::vector<AppData_Struct> gameList;
};

/// What the cache file holds: one successful chain's three records.
struct ZEL_Data {
  RemoteSettings_ZEL remoteSettings_ZEL;
  AppsList appsList;
  CreativeGroup creativeGroup;
};

}  // namespace ZEL_SDK
