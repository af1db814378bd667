#pragma once
// The preference keys and the maker's links, in one place.
#include <string>

/// The maker's web links; a settings resource ("Links"), so a new page needs no new build.
struct LinkSettings {
  std::string FacebookPage;
  std::string PP;
  std::string AndroidMoreGame;
  std::string IOSMoreGame;
};

struct Constant {
  static constexpr const char* TotalStar = "TotalStar";
  static constexpr const char* CurrentLevel = "CurrentLevel";
  static constexpr const char* SoundVolume = "SoundVolume";
  static constexpr const char* Vibration = "VibrationState";
  static constexpr const char* Sensitivity = "Sensitivity";
  static constexpr const char* IsRated = "IsRated";
  static constexpr const char* GameStartCount = "GameStartCount";
  static constexpr const char* PromotionIndex = "PromotionIndex";
  static constexpr const char* currentPlatform = "CurrentPlatform";
  static constexpr const char* GenericLevel = "GenericLevel";
  static constexpr const char* CurrentBall = "CurrentBall";
  static constexpr const char* TotalEnergy = "TotalEnergy";
  static constexpr const char* CameraZoom = "CameraZoom";
  /// The highest level the player has reached (unlocked); "CurrentLevel" is only the next to play.
  static constexpr const char* HighestLevel = "HighestLevel";

  /// The links as the resource file holds them now; empty strings (and one log line) when the
  /// file is missing or malformed.
  static LinkSettings Links();

  // The ad keys are stored under these exact (misspelt) names.
  static constexpr const char* AndriodAppId = "AndriodAppId";
  static constexpr const char* IosAppId = "IosAppId";
  static constexpr const char* AndriodBanner = "AndriodBanner";
  static constexpr const char* IosBanner = "IosBanner";
  static constexpr const char* AndriodInterstitial = "AndriodInterstitial";
  static constexpr const char* IosInterstitial = "IosInterstitial";
  static constexpr const char* AndroidRewarded = "AndroidRewarded";
  static constexpr const char* IosRewarded = "IosRewarded";
  static constexpr const char* Andriod_UAds = "Andriod_UAds";
  static constexpr const char* Ios_UAds = "Ios_UAds";
  static constexpr const char* RateURL = "RateURL";
};
