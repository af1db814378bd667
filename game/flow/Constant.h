#pragma once
// The preference keys and the maker's links, in one place.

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

  static constexpr const char* FacebookPage = "https://www.facebook.com/doorstep.game";
  static constexpr const char* PP = "https://doorstep.example.com/privacy-policy";
  static constexpr const char* AndroidMoreGame = "https://play.google.com/store/apps/developer?id=Doorstep+Games";
  static constexpr const char* IOSMoreGame = "https://apps.apple.com/developer/doorstep-games/id000000000";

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
