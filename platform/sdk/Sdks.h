#pragma once
// Where game code finds the outside SDKs of this run; each is null until the SdkSystem is installed.
namespace platform {

class MessagingService;
class GameAnalyticsService;
class AppEventsService;
class AdNetwork;
class AttributionSdk;

class Sdks {
 public:
  static MessagingService* messaging() { return messaging_; }
  static GameAnalyticsService* gameAnalytics() { return gameAnalytics_; }
  static AppEventsService* appEvents() { return appEvents_; }
  static AdNetwork* ads() { return ads_; }
  static AttributionSdk* attribution() { return attribution_; }

  /// Installs (or, with nullptr, removes) the SDKs; the SdkSystem does for its stand-ins.
  static void Install(MessagingService* messaging, GameAnalyticsService* gameAnalytics, AppEventsService* appEvents,
                      AdNetwork* ads) {
    messaging_ = messaging;
    gameAnalytics_ = gameAnalytics;
    appEvents_ = appEvents;
    ads_ = ads;
  }
  static void InstallAttribution(AttributionSdk* attribution) { attribution_ = attribution; }

 private:
  static inline MessagingService* messaging_ = nullptr;
  static inline GameAnalyticsService* gameAnalytics_ = nullptr;
  static inline AppEventsService* appEvents_ = nullptr;
  static inline AdNetwork* ads_ = nullptr;
  static inline AttributionSdk* attribution_ = nullptr;
};

}  // namespace platform
