// The promotion panel and the new-game button: what shows, what is reported, what opens.
#include "game/flow/GameId.h"
#include "platform/core/Transform.h"
#include "platform/sdk/AttributionSettings.h"
#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/InitFireBase.h"
#include "services/remote/NewGame.h"
#include "services/remote/SetNativeAd.h"
#include "services/remote/ZEL_Ads.h"
#include "tests/services/remote/RemoteFixture.h"
#include "tests/services/remote/TraceRecorder.h"

using namespace platform;
using namespace remotetest;

namespace {

// Doorstep has no icons here because it is this game itself and drops out of the targeted list.
// "Big  Game" has two spaces in a row, so a test can tell a replacement of each space from one of
// each run of spaces.
std::string PanelApps() {
  nlohmann::json apps = {{"gameList",
                          {{{"name", "Doorstep"}, {"playStoreLink", Link("com.test.doorstep")}},
                           {{"name", "Big  Game"},
                            {"playStoreLink", Link("com.test.big")},
                            {"imageUrls", {"https://img.example/big.png"}}},
                           {{"name", "Small"},
                            {"playStoreLink", Link("com.test.small")},
                            {"imageUrls", {"https://img.example/small.png"}}}}}};
  return apps.dump();
}

class Panel : public RemoteFixture {
 protected:
  void SetUp() override {
    // Must come first: it makes the engine and the resources folder that the next lines write
    // into.
    RemoteFixture::SetUp();
    Application::SetHeadless(true);
    // Both files are written before the SDK system is made. A link then takes 0.25 s to come,
    // about 15 frames of 1/60 s, which the waits in the tests below are measured against.
    std::ofstream(content_.path() + "/resources/AttributionSdk.json") << R"({"linkLatency": 0.25})";
    std::ofstream(content_.path() + "/resources/AnalyticsSdk.json") << R"({"dependencyLatency": 0})";
    sdks = &engine_->AddSystem(std::make_unique<SdkSystem>(*engine_));
    // The analytics service the panel reports its showings to, started as the start-up scene does.
    InitFireBase::ResetForNewRun();
    engine_->CreateObject("Analytics").AddComponent<InitFireBase>();
  }
  void TearDown() override {
    // The service's state is static and would reach into the next test, so it is cleared here as
    // well as in SetUp.
    InitFireBase::ResetForNewRun();
    RemoteFixture::TearDown();
  }

  /// The client manager with its bridge and the ads facade under it, switched on.
  void StartManager(bool online = true) {
    if (online) {
      ServeChain(R"(["Big  Game", "Doorstep", "Small"])", PanelApps());
      for (const char* icon : {"https://img.example/big.png", "https://img.example/small.png"})
        net->Set(icon, {.status = 200, .body = IconPng()});
    } else {
      Offline();
    }
    // Created switched off, so that no component starts before the references between them are
    // set. Switching it on is the last step for the same reason.
    GameObject& manager = engine_->CreateObject("ClientManager", nullptr, false);
    client = &manager.AddComponent<ZEL_SDK::ZEL_Settings>();
    ZEL_Ads& bridge = manager.AddComponent<ZEL_Ads>();
    GameObject& ads = engine_->CreateObject("AdsManager", &manager, false);
    // The facade needs the bridge and the bridge needs the facade's object, so the two are linked
    // by hand in both directions.
    ads.AddComponent<AdsManager>().zEL_Ads = &bridge;
    bridge.ZEL_Settings_instance = client;
    bridge.adsManager = &ads;
    manager.SetActive(true);
  }
  /// A panel as the menu places it: holder with icon, name and button.
  SetNativeAd& AddPanel(const std::string& screen) {
    // Off until its fields are filled, like the manager above; the screen name given here comes
    // back as af_sub1 in the reports.
    GameObject& root = engine_->CreateObject("PromotionPanel", nullptr, false);
    SetNativeAd& panel = root.AddComponent<SetNativeAd>();
    holder = &engine_->CreateObject("PromotionHolder", &root);
    icon = &engine_->CreateObject("PromotionIcon", holder).AddComponent<Image>();
    name = &engine_->CreateObject("PromotionName", holder).AddComponent<Text>();
    panel.screenName = screen;
    panel.adHolder = &holder->transform();
    panel.productIcon = icon;
    panel.productName = name;
    root.SetActive(true);
    return panel;
  }
  void RunUntilAds() {
    // Gives up after 20 frames, so a facade that never starts fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 20 && !AdsManager::AdsM; ++i) Step();
    ASSERT_TRUE(AdsManager::AdsM);
  }

  SdkSystem* sdks = nullptr;
  GameObject* holder = nullptr;
  Image* icon = nullptr;
  Text* name = nullptr;
  // Opened when the fixture is built and closed after TearDown, so it covers everything from SetUp
  // to the end of the engine.
  TraceRecorder trace;
};

TEST_F(Panel, APanelWaitingForAnIconShowsItAtTheFrameEndItArrivesAndReportsItOnce) {
  PlayerPrefs::SetInt(ZEL_Ads::InitializedKey, 1);  // a later run: the facade is there at once
  StartManager();
  Step();
  ASSERT_TRUE(AdsManager::AdsM);
  AddPanel("MainMenu");
  EXPECT_FALSE(holder->activeSelf()) << "hidden until an icon is shown";
  // Steps one frame at a time and stops at the first one that leaves an icon in the cache or the
  // holder shown. The frame limit keeps a missing icon from looping for ever.
  while (client->cachedIcons() == 0 && holder && !holder->activeSelf()) {
    Step();
    if (Time::frameCount() > 30) break;
  }
  // The icon came in this frame's step 6; the panel took it at this frame's end.
  EXPECT_TRUE(holder->activeSelf());
  // Taking an icon removes it from the cache, so the one that came is already gone again.
  EXPECT_EQ(client->cachedIcons(), 0u);
  EXPECT_EQ(name->text(), "Big  Game") << "shown with its spaces";
  ASSERT_TRUE(icon->sprite);
  EXPECT_EQ(icon->sprite->width(), 128);
  // Two more seconds of frames give a second report the time to show up, if the panel made one per
  // frame.
  Run(2);
  const auto native = trace.Events("analytics");
  // The two spaces of "Big  Game" become two underscores. An event without that parameter yields
  // the empty default and is not counted.
  const auto shown = std::count_if(native.begin(), native.end(), [](const nlohmann::json& e) {
    return e.value("name", "") == "Native" && e.value("param.Big__Game", "") == "Show";
  });
  EXPECT_EQ(shown, 1) << "the name with each space an underscore";
  const auto impressions = trace.Events("attribution");
  ASSERT_EQ(impressions.size(), 1u);
  EXPECT_EQ(impressions[0]["call"], "impression");
  EXPECT_EQ(impressions[0]["app"], "com.test.big");
  EXPECT_EQ(impressions[0]["campaign"], "Native");
  EXPECT_EQ(impressions[0]["param.af_sub1"], "MainMenu");
  EXPECT_EQ(impressions[0]["param.custom_param"], "val2");
}

TEST_F(Panel, AClickOpensTheStoreThroughTheAttributionAndTheNextIconFollows) {
  StartManager();
  RunUntilAds();
  SetNativeAd& panel = AddPanel("LevelCompleted");
  // The first icon comes with the apps list and the second 3 s later, so 3.5 s covers both and
  // stays clear of the third at about 6 s.
  Run(3.5f);  // two icons cached by now: one shown, one waiting
  ASSERT_EQ(name->text(), "Big  Game");
  ASSERT_EQ(client->cachedIcons(), 1u);
  panel.OpenLink();
  Step();
  EXPECT_EQ(name->text(), "Small") << "the next icon at the click's frame end";
  auto events = trace.Events("attribution");
  // Event 0 is the impression of the first showing and event 1 the click. The impression of
  // "Small" may follow, hence at least two.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[1]["call"], "click");
  EXPECT_EQ(events[1]["app"], "com.test.big");
  EXPECT_EQ(events[1]["campaign"], "Native");
  EXPECT_EQ(events[1]["param.custom_para"], "Native");
  EXPECT_EQ(events[1]["param.af_sub1"], "LevelCompleted");
  // The click carries custom_para and the impression custom_param. They are two separate keys, so
  // neither may turn up in the other's event.
  EXPECT_FALSE(events[1].contains("param.custom_param"));
  EXPECT_TRUE(trace.Events("url").empty()) << "nothing opens until the link comes";
  // With the step before it, this passes the 0.25 s the link takes.
  Run(0.3f);
  const auto urls = trace.Events("url");
  ASSERT_EQ(urls.size(), 1u);
  // The same address as the playStoreLink of "Big  Game" in PanelApps.
  EXPECT_EQ(urls[0]["url"], Link("com.test.big"));
}

TEST_F(Panel, AClickBeforeAnyIconOpensNothing) {
  StartManager(false);
  PlayerPrefs::SetInt(ZEL_Ads::InitializedKey, 1);
  SetNativeAd& panel = AddPanel("MainMenu");
  panel.OpenLink();
  // Well over the link's 0.25 s, so a late opening would be seen too.
  Run(1);
  EXPECT_TRUE(trace.Events("attribution").empty());
  EXPECT_TRUE(trace.Events("url").empty());
  EXPECT_FALSE(holder->activeSelf());
}

TEST_F(Panel, ALinkForAReceiverThatIsGoneIsDropped) {
  StartManager();
  RunUntilAds();
  SetNativeAd& panel = AddPanel("MainMenu");
  Run(1);
  panel.OpenLink();
  // Destroyed right after the click, while the link is still under way. The second that follows
  // takes the link past its due time.
  engine_->Destroy(panel.gameObject());
  Run(1);
  // The late link must have left the queue, not wait there for a receiver that no longer exists.
  EXPECT_TRUE(sdks->queue().empty());
  EXPECT_TRUE(trace.Events("url").empty());
}

TEST_F(Panel, TheNewGameButtonOpensTheFirstTargetedGameOnlyAfterThisRunsAppsList) {
  PlayerPrefs::SetInt(ZEL_Ads::InitializedKey, 1);
  StartManager(false);
  Step();
  ASSERT_TRUE(AdsManager::AdsM) << "a later run's facade";
  NewGame& button = engine_->CreateObject("NewGameButton").AddComponent<NewGame>();
  button.NewGameButton();
  Run(1);
  EXPECT_TRUE(trace.Events("attribution").empty()) << "offline, though an earlier run cached the records";

  NewRun();
  // NewRun replaced the engine, and the SDK system went with the old one, so the pointer has to be
  // set anew.
  sdks = &engine_->AddSystem(std::make_unique<SdkSystem>(*engine_));
  StartManager();
  RunUntilLoaded();
  ASSERT_TRUE(AdsManager::AdsM);
  NewGame& online = engine_->CreateObject("NewGameButton").AddComponent<NewGame>();
  online.NewGameButton();
  // Read without a frame in between: the click is reported inside the call itself. The trace spans
  // both runs, but the first left no attribution event, so the single one belongs to this run.
  auto clicks = trace.Events("attribution");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["call"], "click");
  // Without Doorstep the targeted names are "Big  Game" and "Small", and the button takes the
  // first.
  EXPECT_EQ(clicks[0]["app"], "com.test.big");
  EXPECT_EQ(clicks[0]["campaign"], "NewGame");
  EXPECT_EQ(clicks[0]["param.af_sub1"], "MainMenu");
  EXPECT_EQ(clicks[0]["param.custom_para"], "NewGame_Custom");
  Run(0.5f);
  ASSERT_EQ(trace.Events("url").size(), 1u);
  EXPECT_EQ(trace.Events("url")[0]["url"], Link("com.test.big"));
}

TEST_F(Panel, WithoutTheFacadeThePanelStaysHiddenAndTheButtonDoesNothing) {
  StartManager(false);  // first run, offline: the ads manager never starts
  AddPanel("MainMenu");
  NewGame& button = engine_->CreateObject("NewGameButton").AddComponent<NewGame>();
  Run(2);
  button.NewGameButton();
  Run(1);
  EXPECT_FALSE(AdsManager::AdsM);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_TRUE(trace.Events("attribution").empty());
}

TEST(Attribution, TheStandInsStoreLinkIsOneTheGameReadsItsIdBackFrom) {
  AttributionSettings settings;
  std::string link = settings.storeLink;
  // The 4 is the length of "{id}". If the default link had no such mark, replace would throw and
  // the test would fail.
  link.replace(link.find("{id}"), 4, "com.test.x");
  EXPECT_EQ(GameId::AndroidID(link), "com.test.x");
  // This link lacks "{id}" and the latency below it is negative, so KeepValid has two values to
  // report and to put back to their defaults.
  settings.storeLink = "https://example.test/";
  settings.linkLatency = -1;
  EXPECT_EQ(settings.KeepValid().size(), 2u);
  EXPECT_EQ(settings.storeLink, AttributionSettings{}.storeLink);
  EXPECT_EQ(settings.linkLatency, AttributionSettings{}.linkLatency);
}

}  // namespace
