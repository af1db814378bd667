#pragma once
// The game's side of the remote settings: copies the ad unit identifiers and the rate link into the
// preference store (from the cache at once on later runs, after the first download on the first
// run) and only then switches the ads manager on. Not the client's cache class of the same name.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ZEL_SDK {
class ZEL_Settings;
}

class ZEL_Ads : public platform::Behaviour {
 public:
  static constexpr const char* InitializedKey = "Initiilzed";

  /// The client beside it on the client manager object.
  platform::Ref<ZEL_SDK::ZEL_Settings> ZEL_Settings_instance;
  /// The ads manager object, placed inactive under the client manager.
  platform::Ref<platform::GameObject> adsManager;

  void Start() override;

  /// Writes the ad keys and "RateURL" from the client's records.
  void GetRemoteSettings();
  /// Opens the new game's store page once this run's records are in.
  void ShowNewGameAd();
  std::string NewGameLink();

 private:
  platform::Routine LoadData();
  /// False, writing nothing, when the client has no record (no download and no cache).
  bool GetRemoteValues();
  /// The client's rate link, or "" (after one line) when it is not a link the game may open.
  std::string RateLink(bool report);
  void ActivateAdsManager();
};
