#pragma once
// The client's settings resource ("ZEL_Settings"): the game's name and where its remote files are.
#include <string>

namespace ZEL_SDK {

struct ZEL_Settings_Data {
  /// The game's name exactly as the creative groups and the apps list write it; must be set.
  std::string gameName;
  /// Base URL of the per-game remote settings files (ends with "/").
  std::string urlRemoteSettings = "https://remote.doorstep.example/wp-content/appsremotesettings/";
  /// Base URL of the creative group files (ends with "/").
  std::string urlCreativesGroups = "https://remote.doorstep.example/wp-content/creatives/";
  /// The apps list file.
  std::string urlllApps = "https://remote.doorstep.example/wp-content/AppsList.txt";
};

}  // namespace ZEL_SDK
