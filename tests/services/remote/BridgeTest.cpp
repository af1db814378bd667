// The settings bridge: the ad keys and the rate link reach the store before the ads start.
#include "game/flow/Constant.h"
#include "services/remote/ZEL_Ads.h"
#include "tests/services/remote/RemoteFixture.h"

using namespace platform;
using namespace remotetest;

namespace {

// Follows the ad keys and the rate link from the served files through the client and the bridge
// into PlayerPrefs, and checks when the ads object is switched on. StartManager builds client,
// bridge and ads object as one hierarchy and activates it; the tests then step frames and read the
// stored strings. InitializedKey separates two paths: at 0 the bridge waits for the client to
// load, at 1 it goes ahead at once with whatever the cache holds.
const std::string kBridgeApps = R"({"gameList": [{"name": "Doorstep", "playStoreLink": ")" + Link("com.test.doorstep") +
                                R"("}, {"name": "A", "playStoreLink": ")" + Link("com.test.a") + R"("}]})";

const char* const kAdKeys[] = {
    Constant::AndriodAppId,        Constant::IosAppId,        Constant::AndriodBanner,   Constant::IosBanner,
    Constant::AndriodInterstitial, Constant::IosInterstitial, Constant::AndroidRewarded, Constant::IosRewarded,
    Constant::Andriod_UAds,        Constant::Ios_UAds};

class Bridge : public RemoteFixture {
 protected:
  /// The client manager as the start-up scene places it: client, bridge, and the ads manager
  /// object inactive under it; switched on as the consent popup does.
  void StartManager() {
    GameObject& manager = engine_->CreateObject("ClientManager", nullptr, false);
    client = &manager.AddComponent<ZEL_SDK::ZEL_Settings>();
    bridge = &manager.AddComponent<ZEL_Ads>();
    // The ads object has its own inactive flag, so activating its parent does not start it;
    // activeSelf turns true when the bridge switches it on.
    ads = &engine_->CreateObject("AdsManager", &manager, false);
    bridge->ZEL_Settings_instance = client;
    bridge->adsManager = ads;
    manager.SetActive(true);
  }
  // The default "?" tells a missing key from one stored as an empty string, which counts as
  // written.
  static bool Written(const char* key) { return PlayerPrefs::GetString(key, "?") != "?"; }
  static int Initialized() { return PlayerPrefs::GetInt(ZEL_Ads::InitializedKey, 0); }

  ZEL_Ads* bridge = nullptr;
  GameObject* ads = nullptr;
};

TEST_F(Bridge, TheFirstRunWritesTheKeysTwoFrameEndsAfterTheClientHasLoadedThenStartsTheAds) {
  ServeChain(R"(["A"])", kBridgeApps);
  StartManager();
  while (!client->isInitialized) {
    EXPECT_FALSE(ads->activeSelf());
    EXPECT_EQ(Initialized(), 0);
    Step();
  }
  // The frame whose end first reads the client as loaded:
  EXPECT_EQ(Initialized(), 0);
  Step();
  EXPECT_EQ(Initialized(), 1);
  // The flag is stored one frame before the keys, so a frame exists in which it reads 1 and the
  // keys are still missing.
  EXPECT_FALSE(Written(Constant::AndriodBanner));
  EXPECT_FALSE(ads->activeSelf());
  Step();
  EXPECT_EQ(PlayerPrefs::GetString(Constant::AndriodBanner, ""), "banner-1");
  EXPECT_EQ(PlayerPrefs::GetString(Constant::AndriodInterstitial, ""), "inter-1");
  EXPECT_EQ(PlayerPrefs::GetString(Constant::Andriod_UAds, ""), "u-1");
  EXPECT_EQ(PlayerPrefs::GetString(Constant::IosBanner, ""), "ios-banner-1");
  EXPECT_EQ(PlayerPrefs::GetString(Constant::AndroidRewarded, "?"), "") << "missing in the file: written empty";
  EXPECT_EQ(PlayerPrefs::GetString(Constant::RateURL, ""), Link("com.test.doorstep"));
  EXPECT_EQ(log.Count("Rate Link " + Link("com.test.doorstep")), 1);
  EXPECT_TRUE(ads->activeSelf());
  EXPECT_TRUE(engine_->SurvivesLoads(*ads));
}

TEST_F(Bridge, ALaterRunWritesTheCachedValuesAtOnceAndNewOnesOnlyReachTheRunAfter) {
  ServeChain(R"(["A"])", kBridgeApps);
  StartManager();
  Step(6);
  ASSERT_TRUE(ads->activeSelf());

  NewRun();
  net->Set(kSettingsUrl + "Doorstep.txt", {.status = 200, .body = SettingsFile("G", "banner-2")});
  net->Set(kGroupUrl + "G.txt", {.status = 200, .body = R"({"appNames_GP": ["A"]})"});
  net->Set(kAppsUrl, {.status = 200, .body = kBridgeApps});
  // A value that neither the cache nor the server holds: finding banner-1 afterwards proves that
  // this run wrote the key, not that the first run's value was left over.
  PlayerPrefs::SetString(Constant::AndriodBanner, "stale");
  StartManager();
  Step();
  EXPECT_TRUE(ads->activeSelf()) << "from the cache, at the first frame";
  EXPECT_EQ(PlayerPrefs::GetString(Constant::AndriodBanner, ""), "banner-1");
  Step(6);
  ASSERT_TRUE(client->isInitialized);
  EXPECT_EQ(PlayerPrefs::GetString(Constant::AndriodBanner, ""), "banner-1") << "keys are written once a run";

  // With no network, banner-2 can come only from the cache that the run before refreshed after its
  // keys were already written.
  NewRun();
  Offline();
  StartManager();
  Step();
  EXPECT_EQ(PlayerPrefs::GetString(Constant::AndriodBanner, ""), "banner-2");
}

TEST_F(Bridge, EmptyIdentifiersAreWrittenEmpty) {
  // A settings file with nothing but the group still maps, and its missing identifiers are empty.
  // They must overwrite the "old" banner, not leave it in place.
  net->Set(kSettingsUrl + "Doorstep.txt", {.status = 200, .body = R"({"creativeGroup": "G"})"});
  net->Set(kGroupUrl + "G.txt", {.status = 200, .body = "{}"});
  net->Set(kAppsUrl, {.status = 200, .body = kBridgeApps});
  PlayerPrefs::SetString(Constant::AndriodBanner, "old");
  StartManager();
  Step(6);
  for (const char* key : kAdKeys) EXPECT_EQ(PlayerPrefs::GetString(key, "?"), "") << key;
  EXPECT_TRUE(ads->activeSelf());
}

TEST_F(Bridge, AFirstRunWithoutNetworkWaitsWritingNothing) {
  Offline();
  StartManager();
  Run(30);
  // The flag stays 0, so the next start is treated as a first run again and waits for the client.
  EXPECT_EQ(Initialized(), 0);
  for (const char* key : kAdKeys) EXPECT_FALSE(Written(key)) << key;
  EXPECT_FALSE(Written(Constant::RateURL));
  EXPECT_FALSE(ads->activeSelf());
}

TEST_F(Bridge, WithoutAnyRecordNoKeyIsWrittenAndTheAdsStillStart) {
  PlayerPrefs::SetInt(ZEL_Ads::InitializedKey, 1);  // a later run whose cache file has gone
  Offline();
  StartManager();
  // With the flag at 1 the bridge does not wait for a download. Finding no record, it leaves the
  // keys absent instead of storing empty strings, and still switches the ads on.
  Step();
  for (const char* key : kAdKeys) EXPECT_FALSE(Written(key)) << key;
  EXPECT_FALSE(Written(Constant::RateURL));
  EXPECT_TRUE(ads->activeSelf());
  EXPECT_EQ(log.Count("ZEL SDK not initialize"), 1);
}

TEST_F(Bridge, ARateLinkTheGameCouldNotOpenIsStoredEmpty) {
  for (const std::string link : {"javascript:alert(1)", "file:///etc/passwd", "https://play.google.com/x y"}) {
    SCOPED_TRACE(link);
    NewRun();
    // Puts every link through the first-run path. Left at 1 by the link before, the flag would
    // make the bridge write that link's cached record instead.
    PlayerPrefs::SetInt(ZEL_Ads::InitializedKey, 0);
    // The outer braces after gameList make an array and the inner ones an object, so the list
    // holds a single app.
    nlohmann::json apps = {{"gameList", {{{"name", "Doorstep"}, {"playStoreLink", link}}}}};
    ServeChain(R"(["A"])", apps.dump());
    log.Clear();
    StartManager();
    Step(6);
    EXPECT_EQ(PlayerPrefs::GetString(Constant::RateURL, "?"), "");
    // This count has to match whole lines, or the refusal would be counted here as well; the
    // refusal is looked for by its opening words instead.
    EXPECT_EQ(log.Count("Rate Link "), 1) << "logged as what was stored";
    int warnings = 0;
    for (const auto& line : log.Lines()) warnings += line.starts_with("Rate Link refused") ? 1 : 0;
    EXPECT_EQ(warnings, 1);
  }
}

}  // namespace
