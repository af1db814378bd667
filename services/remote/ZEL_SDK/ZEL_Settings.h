#pragma once
// The maker's remote-settings client: downloads the game's remote settings, its creative group and
// the apps list one after the other, caches them on the device, and promotes the maker's other
// games from them (the targeted list, a small icon cache in rotation, the store links).
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "services/remote/ZEL_SDK/Ad_Details_Loaded.h"
#include "services/remote/ZEL_SDK/ZEL_Data.h"
#include "services/remote/ZEL_SDK/ZEL_Settings_Data.h"

namespace ZEL_SDK {

class ZEL_Settings : public platform::Behaviour {
 public:
  static constexpr const char* SettingsResource = "ZEL_Settings";
  static constexpr const char* RotationKey = "lastAdLoaded_Zel";
  // The file tags (not file names) of the chain.
  static constexpr const char* RemoteSettingsTag = "AppRemoteSettings";
  static constexpr const char* CreativeGroupTag = "CreativeGroup";
  static constexpr const char* AppsListTag = "AppsList";
  static constexpr const char* ParseError = "Could not parse config file";
  /// Seconds between caching ticks while the icon cache has room, and while it is full.
  static constexpr float cacheTick = 3.0f;
  static constexpr float fullCacheTick = 10.0f;

  /// True once this run's apps list has been parsed, cached and read back.
  bool isInitialized = false;

  void Awake() override;
  void OnEnable() override;

  /// This run's records once loaded, before that those an earlier run cached; none (after one
  /// line) when there are neither.
  std::optional<RemoteSettings_ZEL> GetRemoteSettings();
  std::string GetGameName() const { return zEL_Settings_.gameName; }

  /// Takes the oldest icon out of the cache; none when it is empty.
  std::optional<Ad_Details_Loaded> GetIconGameAd();
  /// The store link of the first targeted game, once this run's apps list has loaded; else "".
  std::string GetNewGameAdLink() const;
  /// Opens that link, when there is one.
  void ShowNewGameAd() const;
  /// This game's own store link from the apps list; "" when the list has no entry of its name.
  std::string GetRateGameLink() const;

  /// By name, every few seconds once the apps list has loaded: fetches one more icon while the
  /// cache has room.
  void CacheAllAds();

  // What tests look at.
  const std::string& error() const { return error_; }
  const std::string& initializing() const { return isInitializing; }
  std::size_t cachedIcons() const { return iconCached_Ads.size(); }
  const std::optional<std::vector<std::string>>& targetedApps() const { return targeted_Apps; }

 private:
  void InitRemoteSettings();
  void InitCreativeGroup();
  void InitAllAppsData();
  platform::Routine LoadFile(std::string url, std::string filename);
  /// Parses one file and starts the next step; every failure inside ends in ParseFailed.
  void ReadDataFiles(const std::string& text, const std::string& filename);
  void ReadDataFile(const std::string& text, const std::string& filename);
  /// Maps one file into a fresh record; false with the parse error in error_ (nothing stored).
  template <class Record>
  bool Map(const std::string& text, const std::string& filename, Record& out);
  void ParseFailed();
  void DownloadFailed(const std::string& filename, const std::string& why);

  void CacheIconAd();
  bool IsAdValid(int index_);
  void GetTargetedAdsList();
  void UpdatePrefabForNextAd();
  platform::Routine LoadImage(AppData_Struct gameId);

  const std::vector<std::string>& PlatformNames(const CreativeGroup& group) const;
  const std::string& PlatformLink(const AppData_Struct& app) const;
  const AppData_Struct* FindApp(const std::string& name) const;

  std::string error_;
  std::string isInitializing = "none";
  ZEL_Settings_Data zEL_Settings_;
  ZEL_Data zEL_Data_;
  std::optional<ZEL_Data> file_Data_Loaded;

  std::deque<Ad_Details_Loaded> iconCached_Ads;
  int maxLimit_IconCached_Ads = 5;
  /// An own copy of the creative group's names, so reading the cache again leaves it whole.
  std::optional<std::vector<std::string>> targeted_Apps;
  std::string newGame;
  std::shared_ptr<platform::Sprite> texture_;
  /// Icon picks: a stream of their own, so promotion never shifts the game's random draws.
  std::mt19937_64 iconPicks_;
};

}  // namespace ZEL_SDK
