/*
 * Downloads three files in sequence and runs icon promotion from the result. OnEnable starts the
 * chain: LoadFile fetches a file, ReadDataFile maps it into zEL_Data_ and starts the next
 * download, because the first file names the second. After the third, the records are saved and
 * read back into file_Data_Loaded, which the lookups use. CacheAllAds then keeps itself running
 * through Invoke and fills the icon queue that GetIconGameAd empties. A failure stops the chain,
 * leaving the outcome in error_ and isInitializing.
 */
#include "services/remote/ZEL_SDK/ZEL_Settings.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Printable.h"
#include "platform/core/Reflect.h"
#include "platform/net/Http.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Resources.h"
#include "platform/system/Application.h"
#include "platform/system/TraceValue.h"
#include "services/remote/ZEL_SDK/ZEL_Ads.h"

using namespace platform;

namespace ZEL_SDK {

// Registered by name because CacheAllAds schedules and cancels itself through that string.
DOORSTEP_TYPE(ZEL_Settings) { r.Method("CacheAllAds", &ZEL_Settings::CacheAllAds); }

namespace {

// Goes into a URL: empty (the ".txt" case) or one plain file name, never a path.
std::string CreativeGroupNameFault(const std::string& name) {
  if (name.empty()) return {};
  // "." and ".." would pass the character test, so they are excluded by name. The lambda takes
  // unsigned char because std::isalnum is undefined for negative values.
  const bool plain = name.size() <= 64 && name != "." && name != ".." &&
                     std::all_of(name.begin(), name.end(),
                                 [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; });
  if (plain) return {};
  return "the creative group name '" + Printable(name.substr(0, 80)) + "' is not a plain file name";
}

}  // namespace

void ZEL_Settings::Awake() {
  // The run's seed, on a stream of its own.
  iconPicks_.seed(gameObject().engine().settings().seed ^ 0x5a454c5f53444bULL);
}

void ZEL_Settings::OnEnable() {
  // Has to precede the chain, which takes the game name and the base URLs from this record.
  Resources::LoadRecord(SettingsResource, zEL_Settings_);
  InitRemoteSettings();
}

void ZEL_Settings::InitRemoteSettings() {
  // Each enabling runs the chain anew; until it completes, GetRemoteSettings goes back to the
  // cache file.
  isInitialized = false;
  if (zEL_Settings_.gameName.empty()) {
    Log::Error("Game Name Is missing");
    return;
  }
  std::string name = zEL_Settings_.gameName;
  // Only the file name gets underscores: "Car Race" is fetched as "Car_Race.txt", while lookups in
  // the apps list still use the name with its space.
  std::replace(name.begin(), name.end(), ' ', '_');
  StartCoroutine(LoadFile(zEL_Settings_.urlRemoteSettings + name + ".txt", RemoteSettingsTag));
}

void ZEL_Settings::InitCreativeGroup() {
  const std::string& group = zEL_Data_.remoteSettings_ZEL.creativeGroup;
  if (std::string fault = CreativeGroupNameFault(group); !fault.empty()) {
    // A refused name ends the chain just as a failed download would.
    DownloadFailed(CreativeGroupTag, fault);
    return;
  }
  StartCoroutine(LoadFile(zEL_Settings_.urlCreativesGroups + group + ".txt", CreativeGroupTag));
}

void ZEL_Settings::InitAllAppsData() { StartCoroutine(LoadFile(zEL_Settings_.urlllApps, AppsListTag)); }

// Both strings are taken by value because the coroutine outlives its caller's temporaries while it
// waits.
Routine ZEL_Settings::LoadFile(std::string url, std::string filename) {
  HttpRequest request = Http::GetText(std::move(url));
  co_await request.Wait();
  if (!request.ok()) {
    DownloadFailed(filename, request.error());
    co_return;
  }
  ReadDataFiles(request.text(), filename);
}

void ZEL_Settings::DownloadFailed(const std::string& filename, const std::string& why) {
  // No separator between the tag and the reason, as the maker's client writes it.
  error_ = "Could not download file: " + filename + why;
  // A text with three states: "none" before any outcome, "false" after a failure, "true" after a
  // complete chain.
  isInitializing = "false";
  Log::Info(error_);
}

void ZEL_Settings::ParseFailed() {
  error_ = ParseError;
  Log::Warning(ParseError);
  isInitializing = "false";
}

template <class Record>
bool ZEL_Settings::Map(const std::string& text, const std::string& filename, Record& out) {
  // Into a fresh record: a file that is not JSON, not an object or mistyped leaves the working
  // record (and with it the cache) as it was.
  Record mapped;
  std::string error;
  if (!Resources::RecordFromJson(text, mapped, error, filename)) return false;
  out = std::move(mapped);
  return true;
}

void ZEL_Settings::ReadDataFiles(const std::string& text, const std::string& filename) {
  try {
    ReadDataFile(text, filename);
  } catch (const std::exception&) {
    ParseFailed();  // whatever gave way on the way, the chain stops with the one line
  }
}

// The tag given to LoadFile selects the step. Each record is mapped before the next download
// starts, and a parse failure starts nothing further.
void ZEL_Settings::ReadDataFile(const std::string& text, const std::string& filename) {
  if (filename == RemoteSettingsTag) {
    if (!Map(text, filename, zEL_Data_.remoteSettings_ZEL)) return ParseFailed();
    InitCreativeGroup();
  } else if (filename == CreativeGroupTag) {
    if (!Map(text, filename, zEL_Data_.creativeGroup)) return ParseFailed();
    // error_ also marks progress: after this step it holds a step name, not a fault.
    error_ = "CreativeGroups";
    InitAllAppsData();
  } else if (filename == AppsListTag) {
    if (!Map(text, filename, zEL_Data_.appsList)) return ParseFailed();
    error_ = AppsListTag;
    if (!ZEL_Ads::SaveZEL_DataFile(zEL_Data_)) return ParseFailed();
    // Reading the file back proves that the cache can be loaded, and makes this run work from the
    // same data a later run would find.
    file_Data_Loaded = ZEL_Ads::GetData();
    if (!file_Data_Loaded) return ParseFailed();
    // A chain run again must not start a second caching loop beside the first.
    CancelInvoke("CacheAllAds");
    // Runs before isInitialized is set, so on the first chain the targeted list and newGame exist
    // by the time the bridge sees the client as ready.
    CacheAllAds();
    isInitialized = true;
    isInitializing = "true";
  }
}

std::optional<RemoteSettings_ZEL> ZEL_Settings::GetRemoteSettings() {
  if (isInitialized && file_Data_Loaded) return file_Data_Loaded->remoteSettings_ZEL;
  // Also fills file_Data_Loaded for FindApp, so links can be looked up from an earlier run's list
  // while the download is still under way.
  file_Data_Loaded = ZEL_Ads::GetData();
  if (file_Data_Loaded) return file_Data_Loaded->remoteSettings_ZEL;
  Log::Info("ZEL SDK not initialize");
  return std::nullopt;
}

// Promotion.

const std::vector<std::string>& ZEL_Settings::PlatformNames(const CreativeGroup& group) const {
  // Everything but iOS, the editor included, gets the Android list; PlatformLink divides the links
  // the same way.
  return Application::platform() == RuntimePlatform::IPhonePlayer ? group.appNames_IOS : group.appNames_GP;
}

const std::string& ZEL_Settings::PlatformLink(const AppData_Struct& app) const {
  return Application::platform() == RuntimePlatform::IPhonePlayer ? app.appStoreLink : app.playStoreLink;
}

// The pointer leads into file_Data_Loaded and dangles once that is reassigned, so use it at once
// or copy the entry. With duplicate names the first wins.
const AppData_Struct* ZEL_Settings::FindApp(const std::string& name) const {
  if (!file_Data_Loaded) return nullptr;
  const auto& list = file_Data_Loaded->appsList.gameList;
  auto it = std::find_if(list.begin(), list.end(), [&](const AppData_Struct& a) { return a.name == name; });
  return it == list.end() ? nullptr : &*it;
}

void ZEL_Settings::CacheAllAds() {
  // At most 5 still takes one more: the cache settles at 6.
  if (maxLimit_IconCached_Ads >= static_cast<int>(iconCached_Ads.size())) {
    CacheIconAd();
    Invoke("CacheAllAds", cacheTick);
  } else {
    Invoke("CacheAllAds", fullCacheTick);
  }
}

void ZEL_Settings::CacheIconAd() {
  // Also builds the targeted list on first use and repairs the stored position, so the index must
  // be read again below.
  if (!IsAdValid(PlayerPrefs::GetInt(RotationKey, 0))) return;
  const int index = PlayerPrefs::GetInt(RotationKey, 0);
  // A targeted name with no entry in the apps list, or with no images, is passed over for this
  // tick.
  if (const AppData_Struct* app = FindApp((*targeted_Apps)[static_cast<std::size_t>(index)]);
      app && !app->imageUrls.empty())
    StartCoroutine(LoadImage(*app));
  // Advances whether or not a download started, so an unusable entry or a failed image cannot hold
  // up the rotation.
  UpdatePrefabForNextAd();
}

bool ZEL_Settings::IsAdValid(int /*index_*/) {
  // An empty optional means "not built yet"; a built list with no names is a valid result and is
  // not built again.
  if (!targeted_Apps) {
    Log::Info("targeted_Apps is null initializing again wait...");
    GetTargetedAdsList();
  }
  if (targeted_Apps->empty()) return false;
  const int index = PlayerPrefs::GetInt(RotationKey, 0);
  // The position outlives the run, but the list may have shrunk: a stored 7 with three targets
  // goes back to 0.
  if (index < 0 || index >= static_cast<int>(targeted_Apps->size())) PlayerPrefs::SetInt(RotationKey, 0);
  return true;
}

void ZEL_Settings::GetTargetedAdsList() {
  std::vector<std::string> names;
  if (file_Data_Loaded) names = PlatformNames(file_Data_Loaded->creativeGroup);
  // Keeps the game from promoting itself. With "A", this game and "B" in the group, the targets
  // become "A" and "B".
  if (auto self = std::find(names.begin(), names.end(), zEL_Settings_.gameName); self != names.end()) names.erase(self);
  // Taken after the removal, so the new game is never this one unless the group lists it twice.
  if (!names.empty()) newGame = names.front();
  targeted_Apps = std::move(names);
}

void ZEL_Settings::UpdatePrefabForNextAd() {
  // Wraps at the end: three targets give 0, 1, 2, 0. The list must be built and not empty, which
  // IsAdValid has checked.
  const int next = PlayerPrefs::GetInt(RotationKey, 0) + 1;
  PlayerPrefs::SetInt(RotationKey, next >= static_cast<int>(targeted_Apps->size()) ? 0 : next);
}

// Takes a copy of the entry, since file_Data_Loaded may be replaced during the download. The
// caller guarantees at least one URL.
Routine ZEL_Settings::LoadImage(AppData_Struct gameId) {
  // 0 .. count - 2: the last URL of two or more is never picked, as the maker's client does it.
  const auto count = static_cast<int>(gameId.imageUrls.size());
  int pick = 0;
  // One or two URLs use the first without a draw; three draw between 0 and 1.
  if (count > 2) pick = std::uniform_int_distribution<int>(0, count - 2)(iconPicks_);
  HttpRequest request = Http::GetImage(gameId.imageUrls[static_cast<std::size_t>(pick)]);
  co_await request.Wait();
  if (!request.ok()) {
    error_ = "Could not download creative " + request.error();
    co_return;
  }
  if (!request.image()) {
    error_ = "Texture is null";
    co_return;
  }
  texture_ = request.image();
  // Only a complete image enters the queue, at the back, so icons are handed out in the order
  // their downloads finish.
  iconCached_Ads.push_back(Ad_Details_Loaded{gameId.name, PlatformLink(gameId), texture_});
}

std::optional<Ad_Details_Loaded> ZEL_Settings::GetIconGameAd() {
  if (iconCached_Ads.empty()) return std::nullopt;
  Ad_Details_Loaded oldest = std::move(iconCached_Ads.front());
  iconCached_Ads.pop_front();
  return oldest;
}

std::string ZEL_Settings::GetNewGameAdLink() const {
  if (newGame.empty()) return {};
  // The name comes from the creative group and the link from the apps list, so a name missing from
  // the latter yields "".
  const AppData_Struct* app = FindApp(newGame);
  return app ? PlatformLink(*app) : std::string();
}

void ZEL_Settings::ShowNewGameAd() const {
  if (const std::string link = GetNewGameAdLink(); !link.empty()) Application::OpenURL(link);
}

std::string ZEL_Settings::GetRateGameLink() const {
  // Does not wait for isInitialized: cached records are enough once GetRemoteSettings has loaded
  // them. Before that the result is "".
  const AppData_Struct* app = FindApp(zEL_Settings_.gameName);
  return app ? PlatformLink(*app) : std::string();
}

}  // namespace ZEL_SDK
