// The stand-in ad network on its own: timings, its own random stream, the full-screen ad's hold
// on input, and what a faulty settings file gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/AdSdkSettings.h"
#include "platform/sdk/AnalyticsSdkSettings.h"
#include "platform/sdk/Sdks.h"
#include "platform/sdk/StandInAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITree.h"
#include "tests/platform/sdk/SdkRun.h"

using namespace platform;

namespace {

// What the level below a full-screen ad sees of Esc.
class EscWatcher : public Behaviour {
 public:
  int seen = 0;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) ++seen;
  }
};

class StandInAds : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& settings = {}, std::uint64_t seed = 0) {
    run = std::make_unique<SdkRun>(settings, seed);
    network = Sdks::ads();
    ASSERT_NE(network, nullptr);
    network->Initialize([] {});
  }
  // An interstitial loaded and shown; the frame after Show has run.
  std::shared_ptr<InterstitialAd> Shown() {
    auto ad = network->CreateInterstitial("unit");
    ad->LoadAd(AdRequest{});
    for (int i = 0; i < 200 && !ad->IsLoaded(); ++i) run->Frames(1);
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    run->Frames(1);
    return ad;
  }
  bool Up() { return run->sdk().ads().overlay().fullScreenOpen(); }

  std::unique_ptr<SdkRun> run;
  AdNetwork* network = nullptr;
};

TEST_F(StandInAds, TheFillComesFromItsOwnStreamAndLeavesTheGamesRandomAsItWas) {
  // The fill of a run repeats with its seed, and the game's own draws are those of a run with no ads.
  auto fills = [&](std::uint64_t seed, std::vector<float>& gameDraws) {
    Start({"AdSdk.fillRate=0.5", "AdSdk.loadLatency=0"}, seed);
    std::vector<bool> filled;
    for (int i = 0; i < 24; ++i) {
      auto ad = network->CreateInterstitial("unit");
      ad->LoadAd(AdRequest{});
      run->Frames(40);
      filled.push_back(ad->IsLoaded());
    }
    for (int i = 0; i < 5; ++i) gameDraws.push_back(Random::value());
    run.reset();
    return filled;
  };
  std::vector<float> drawsA, drawsB, drawsC;
  const auto a = fills(7, drawsA);
  const auto b = fills(7, drawsB);
  const auto c = fills(8, drawsC);
  EXPECT_EQ(a, b) << "same seed, same fills";
  EXPECT_NE(a, c) << "another seed, other fills";
  EXPECT_NE(std::count(a.begin(), a.end(), true), 0);
  EXPECT_NE(std::count(a.begin(), a.end(), false), 0);
  Engine plain(EngineSettings{7});
  for (float draw : drawsA) EXPECT_EQ(draw, Random::value()) << "an ad load drew from the game's Random";
}

TEST_F(StandInAds, AFullScreenAdClosesAfterItsTimeEvenWithTheGamePaused) {
  Start({"AdSdk.showSeconds=2"});
  auto ad = Shown();
  Time::SetTimeScale(0.0f);
  EXPECT_TRUE(Up());
  run->Frames(118);
  EXPECT_TRUE(Up());
  EXPECT_EQ(run->Count({{"event", "ad"}, {"raised", "closed"}}), 0u);
  run->Frames(2);
  EXPECT_FALSE(Up());
  EXPECT_EQ(run->Count({{"event", "ad"}, {"format", "interstitial"}, {"raised", "closed"}}), 1u);
  EXPECT_FALSE(ad->IsLoaded()) << "spent once shown";
}

TEST_F(StandInAds, AnAdDestroyedOnScreenStaysUpAndGoesSilently) {
  Start({"AdSdk.showSeconds=2"});
  auto ad = Shown();
  ad->Destroy();
  run->Frames(1);
  EXPECT_TRUE(Up()) << "the player still looks at it";
  run->Frames(120);
  EXPECT_FALSE(Up());
  EXPECT_EQ(run->Count({{"event", "ad"}, {"raised", "closed"}}), 0u);
  ad->Destroy();
  EXPECT_EQ(run->Count({{"event", "ad"}, {"call", "destroy"}}), 1u) << "destroying twice does nothing";
}

TEST_F(StandInAds, EscClosesTheAdAndTheLevelNeverSeesIt) {
  Start({"AdSdk.showSeconds=100"});
  auto& watcher = run->engine->CreateObject("Level").AddComponent<EscWatcher>();
  auto ad = Shown();
  auto* input = run->engine->GetSystem<InputSystem>();
  input->FeedKey(KeyCode::Escape, true);
  run->Frames(1);
  EXPECT_FALSE(Up());
  EXPECT_EQ(watcher.seen, 0) << "the Esc that closed the ad reached the level (a pause would toggle)";
  EXPECT_EQ(run->Count({{"event", "ad"}, {"raised", "closed"}}), 1u);
  input->FeedKey(KeyCode::Escape, false);
  input->FeedKey(KeyCode::Escape, true);
  run->Frames(1);
  EXPECT_EQ(watcher.seen, 1) << "with the ad gone, Esc is the level's again";
}

TEST_F(StandInAds, PressesBehindAFullScreenAdAreRefused) {
  Start({"AdSdk.showSeconds=100", "AdSdk.closeButtonDelay=1"});
  // A level's button under the ad, filling the screen.
  GameObject& canvas = run->engine->CreateObject("LevelCanvas");
  canvas.AddComponent<Canvas>();
  GameObject& buttonObject = run->engine->CreateObject("PauseButton", &canvas);
  buttonObject.AddComponent<RectTransform>().Stretch();
  buttonObject.AddComponent<Image>();
  int clicks = 0;
  buttonObject.AddComponent<Button>().AddListener([&] { ++clicks; });

  auto ad = Shown();
  auto* input = run->engine->GetSystem<InputSystem>();
  ScriptedAction press;
  press.kind = ScriptedAction::Kind::Press;
  press.button = "PauseButton";
  input->Perform(press);
  run->Frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(run->log.Count("Scripted press: button 'PauseButton' is behind a full-screen ad"), 1);
  input->FeedMouseButton(0, true, 5, 5);  // a corner: the ad's backdrop, over the level's button
  run->Frames(1);
  input->FeedMouseButton(0, false, 5, 5);
  run->Frames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Up());

  press.button = "AdClose";
  input->Perform(press);
  run->Frames(1);
  EXPECT_EQ(run->log.Count("Scripted press: no active button named 'AdClose'"), 1) << "shown only after its delay";
  run->Frames(60);
  input->Perform(press);
  run->Frames(1);
  EXPECT_FALSE(Up());
  press.button = "PauseButton";
  input->Perform(press);
  run->Frames(1);
  EXPECT_EQ(clicks, 1) << "the ad gone, the level's buttons answer again";
}

TEST_F(StandInAds, ABodyPressLeavesTheApplicationAndTheBannerSitsAtTheBottomCentre) {
  Start();
  auto ad = Shown();
  ScriptedAction press;
  press.kind = ScriptedAction::Kind::Press;
  press.button = "AdBody";
  run->engine->GetSystem<InputSystem>()->Perform(press);
  run->Frames(1);
  EXPECT_EQ(run->Count({{"event", "ad"}, {"format", "interstitial"}, {"raised", "leaving application"}}), 1u);
  EXPECT_TRUE(Up()) << "the ad stays up";

  auto banner = network->CreateBannerView("banner-unit", AdSize::Banner, AdPosition::Bottom);
  banner->LoadAd(AdRequest{});
  run->Frames(90);
  ASSERT_TRUE(run->sdk().ads().overlay().bannerShown());
  GameObject* bannerObject = run->engine->Find("AdBanner");
  ASSERT_NE(bannerObject, nullptr);
  const auto rect = UITree::ScreenRect(*bannerObject);
  ASSERT_TRUE(rect);
  // 320 x 50 points of a phone 360 points high: 640 x 100 pixels of a 720-pixel-high screen.
  EXPECT_FLOAT_EQ(rect->width, 640.0f);
  EXPECT_FLOAT_EQ(rect->height, 100.0f);
  EXPECT_FLOAT_EQ(rect->x + rect->width / 2, 640.0f);
  EXPECT_FLOAT_EQ(rect->y, 0.0f);
}

TEST_F(StandInAds, ANetworkThatNeverStartsLoadsNothing) {
  Start({"AdSdk.initLatency=-1"});
  auto ad = network->CreateRewardedAd("unit");
  ad->LoadAd(AdRequest{});
  run->Frames(600);
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_EQ(run->Count({{"event", "ad"}, {"raised", "initialized"}}), 0u);
  EXPECT_EQ(run->Count({{"event", "ad"}, {"format", "rewarded"}, {"raised", "loaded"}}), 0u);
}

TEST(StandInSettings, AValueOutOfRangeCostsOneLineAndKeepsItsDefault) {
  const AdSdkSettings defaults;
  const struct {
    const char* setting;
    const char* says;
  } cases[] = {
      {"AdSdk.fillRate=1.5", "fillRate 1.5 is outside 0..1"},
      {"AdSdk.fillRate=-0.1", "fillRate -0.1 is outside 0..1"},
      {"AdSdk.loadLatency=-1", "loadLatency -1 is negative"},
      {"AdSdk.showSeconds=-2", "showSeconds -2 is negative"},
      {"AdSdk.closeButtonDelay=-3", "closeButtonDelay -3 is negative"},
      {"AdSdk.testDeviceIds=[\"3f1a9c2e7b4d8a6f0e5c1b9d2a7f4e38\", \"C7E2B94A1D6F83052E9A7C4B1F6D08E3\"]",
       "testDeviceIds[0] '3f1a9c2e7b4d8a6f0e5c1b9d2a7f4e38' is not 32 upper-case hexadecimal digits"},
      {"AdSdk.testDeviceIds=[\"3F1A9C2E7B4D8A6F0E5C1B9D2A7F4E38\", \"C7E2\"]", "testDeviceIds[1] 'C7E2' is not 32"},
  };
  for (const auto& c : cases) {
    SdkRun run({c.setting, "AdSdk.rewardAmount=3"});
    const AdSdkSettings s = AdSdkSettings::Load();
    ASSERT_EQ(run.log.Lines().size(), 1u) << c.setting;
    EXPECT_NE(run.log.Lines()[0].find(c.says), std::string::npos) << run.log.Lines()[0];
    EXPECT_NE(run.log.Lines()[0].find("defaults kept"), std::string::npos) << run.log.Lines()[0];
    EXPECT_EQ(s.fillRate, defaults.fillRate);
    EXPECT_EQ(s.loadLatency, defaults.loadLatency);
    EXPECT_EQ(s.testDeviceIds, defaults.testDeviceIds);
    EXPECT_EQ(s.rewardAmount, 3.0) << "the sound values are kept";
  }
  SdkRun never({"AdSdk.initLatency=-1"});
  EXPECT_EQ(AdSdkSettings::Load().initLatency, -1.0f) << "below 0 means never, not a fault";
  EXPECT_TRUE(never.log.Lines().empty());
}

TEST(StandInSettings, AnUnknownStatusOrANegativeLatencyOfTheAnalyticsIsRefusedTheSameWay) {
  SdkRun run({"AnalyticsSdk.dependencyStatus=Broken", "AnalyticsSdk.appEventsInitLatency=-1"});
  const AnalyticsSdkSettings s = AnalyticsSdkSettings::Load();
  ASSERT_EQ(run.log.Lines().size(), 1u);
  EXPECT_NE(run.log.Lines()[0].find("dependencyStatus 'Broken' is not Available"), std::string::npos);
  EXPECT_NE(run.log.Lines()[0].find("appEventsInitLatency -1 is negative"), std::string::npos);
  EXPECT_EQ(s.dependencyStatus, "Available");
  EXPECT_EQ(s.appEventsInitLatency, AnalyticsSdkSettings{}.appEventsInitLatency);
}

}  // namespace
