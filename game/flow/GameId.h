#pragma once
// Store identifiers taken from store links.
#include <string>

struct GameId {
  /// The app-details link of the Android store for an empty identifier.
  static constexpr const char* AndroidTemplate = "https://play.google.com/store/apps/details?id=&hl=en";

  /// The identifier for this build's platform (iOS links on iOS, Android links elsewhere).
  static std::string ID(const std::string& gamelink);
  /// Every character of the link that the Android template does not account for.
  static std::string AndroidID(const std::string& gamelink);
  /// The last path piece with every "id" removed.
  static std::string IOS_ID(const std::string& gamelink);
};
