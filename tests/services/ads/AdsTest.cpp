/*
 * Checks the shared ads facade and the consent popup against a real engine, reading results from
 * the captured log, the stored preferences, object states and the trace. The facade cases follow
 * the static AdsM pointer through activation, duplication, parenting and destruction, then check
 * what is said when no ad is loaded. The popup cases build a small scene whose splash and client
 * start switched off, so accepting consent shows as both coming on. Components are placed while
 * their object or parent is inactive wherever the moment of activation is what is being tested.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "game/flow/Constant.h"
#include "game/ui/Splash.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/system/Application.h"
#include "platform/system/Trace.h"
#include "services/ads/AdsManager.h"
#include "services/ads/ConscentPopup.h"
#include "services/ads/GoogleMobileAdsMediationScript.h"
#include "game/ui/MainMenu.h"
#include "tests/platform/sdk/SdkRun.h"

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Collects the trace of one test in a file of its own.
class TraceFile {
 public:
  // The process id keeps test processes that run side by side from writing to one file.
  TraceFile() : path_("/tmp/doorstep-ads-" + std::to_string(::getpid()) + ".jsonl") { Trace::Open(path_); }
  ~TraceFile() {
    Trace::Close();
    std::remove(path_.c_str());
  }
  std::string Text() {
    // The trace is closed before the file is read back, so nothing that happens after this call is
    // recorded. The destructor closes it once more.
    Trace::Close();
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_;
};

// The ads manager object as the start-up scene places it: the controller beside the facade.
AdsManager& AddAdsManager(Engine& engine, GameObject* parent, bool active) {
  // When active is true the object is already live while its components are added, so admobscript
  // is set only after the facade has been added.
  GameObject& object = engine.CreateObject("AdsManager", parent, active);
  auto& controller = object.AddComponent<GoogleMobileAdsMediationScript>();
  auto& facade = object.AddComponent<AdsManager>();
  facade.admobscript = &controller;
  return facade;
}

TEST(AdsManager, IsTheSharedFacadeOnceSwitchedOnAndSurvivesSceneLoads) {
  Engine engine;
  LogCapture log;
  AdsManager& facade = AddAdsManager(engine, nullptr, false);
  EXPECT_FALSE(AdsManager::AdsM) << "placed inactive: no facade yet";
  EXPECT_EQ(log.Count("*** Ad Manager Instance Created"), 0);
  facade.gameObject().SetActive(true);
  ASSERT_TRUE(AdsManager::AdsM);
  EXPECT_EQ(log.Count("*** Ad Manager Instance Created"), 1);
  EXPECT_TRUE(engine.SurvivesLoads(facade.gameObject()));

  engine.Destroy(facade.gameObject());
  // Destruction is judged after one frame has run, not straight after the request.
  engine.Frame(kDt);
  EXPECT_FALSE(AdsManager::AdsM) << "callers test it, so it must not outlive its object";
}

TEST(AdsManager, ASecondFacadeLeavesTheSharedOneOnTheFirst) {
  Engine engine;
  LogCapture log;
  AdsManager& first = AddAdsManager(engine, nullptr, true);
  AdsManager& second = AddAdsManager(engine, nullptr, true);
  EXPECT_EQ(AdsManager::AdsM.get(), &first);
  EXPECT_EQ(log.Count("*** Ad Manager Instance Created"), 2) << "logged in either case";
  engine.Destroy(second.gameObject());
  engine.Frame(kDt);
  EXPECT_EQ(AdsManager::AdsM.get(), &first) << "the second going away leaves the first in place";
}

TEST(AdsManager, UnderTheClientManagerItLeavesSurvivalToItsRoot) {
  Engine engine;
  GameObject& client = engine.CreateObject("ClientManager", nullptr, false);
  AdsManager& ads = AddAdsManager(engine, &client, false);
  engine.DontDestroyOnLoad(client);  // as the client does for itself
  client.SetActive(true);
  // Capture starts only after the client is set up, so the exact comparison below covers the
  // facade's activation alone.
  LogCapture log;
  ads.gameObject().SetActive(true);
  EXPECT_TRUE(AdsManager::AdsM);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"*** Ad Manager Instance Created"}) << "no warning about the root";
  EXPECT_TRUE(engine.SurvivesLoads(client));
}

TEST(AdsManager, WithoutAnInterstitialItSaysSoAndLeavesTheNetworkAlone) {
  // No SDK at all: the facade must not reach past its own loaded-check.
  Engine engine;
  PlayerPrefs::OpenInMemory();
  AdsManager& facade = AddAdsManager(engine, nullptr, true);
  engine.Frame(kDt);
  LogCapture log;
  facade.ShowInterstitial();
  facade.ShowRewardedVideo();
  // The whole log is compared, so this also proves that ShowRewardedVideo stays silent when
  // nothing is loaded, unlike ShowInterstitial.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"Interstitial Not Loaded Yet"});
  EXPECT_FALSE(facade.HasRewardedVideo());
  EXPECT_FALSE(facade.HasAdmobRewardedVideo());
  facade.ShowAdmobRewardedVideo();
  EXPECT_EQ(log.Count("Rewarded ad is not ready yet"), 1) << "asked without the check, the controller answers";
  PlayerPrefs::Close();
}

TEST(AdsManager, TheMenuAsksForTheBannerOnceOnTheFirstPollAfterActivation) {
  SdkRun run;
  PlayerPrefs::SetString("AndriodBanner", "ca-app-pub-0000000000000000/1111111111");
  GameObject& client = run.engine->CreateObject("ClientManager", nullptr, false);
  AdsManager& facade = AddAdsManager(*run.engine, &client, false);
  run.engine->CreateObject("Canvas").AddComponent<MainMenu>();
  // The client comes on while the facade below it is still inactive, so the menu's polls in the
  // next 60 frames find no facade and no banner may be created.
  client.SetActive(true);
  run.Frames(60);  // the menu polls every 0.5 s meanwhile
  EXPECT_EQ(run.Count({{"event", "ad"}, {"format", "banner"}, {"call", "create"}}), 0u);
  facade.gameObject().SetActive(true);
  // These frames span several polls; a create count of exactly one shows that later polls do not
  // ask again.
  run.Frames(120);
  EXPECT_EQ(run.Count({{"event", "ad"}, {"format", "banner"}, {"call", "create"}}), 1u);
  EXPECT_EQ(run.Count({{"event", "ad"}, {"format", "banner"}, {"raised", "loaded"}}), 1u);
}

class Consent : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::OpenInMemory();
    Application::SetHeadless(true);
    Assets::SetRoot(DOORSTEP_SOURCE_DIR "/content");  // for the link settings
  }
  void TearDown() override { PlayerPrefs::Close(); }

  // A popup with every reference but the accept button, placed as the start-up scene places it.
  ConscentPopup& Build(bool withAcceptButton) {
    // The batch lives until Build returns, so the popup's references are filled in within its
    // scope.
    Engine::ActivationBatch batch(engine);
    splash = &engine.CreateObject("Splash").AddComponent<Splash>();
    // Splash disabled and client inactive are the starting states that ConscentAccept has to flip;
    // the tests read both to tell whether consent was given.
    splash->SetEnabled(false);
    client = &engine.CreateObject("ClientManager", nullptr, false);
    GameObject& popupObject = engine.CreateObject("ConsentPopup");
    auto& popup = popupObject.AddComponent<ConscentPopup>();
    popup.splash = splash;
    popup.zelManager = client;
    if (withAcceptButton) {
      accept = &engine.CreateObject("AcceptButton", &popupObject, false);
      popup.acceptButton = accept;
    }
    return popup;
  }

  Engine engine;
  Splash* splash = nullptr;
  GameObject* client = nullptr;
  GameObject* accept = nullptr;
};

TEST_F(Consent, WithoutAnAcceptButtonTheTimerDoesNothing) {
  ConscentPopup& popup = Build(false);
  // Runs just past the delay, so a timer that needed the button would have fired by now.
  engine.RunSeconds(ConscentPopup::acceptDelay + 0.1f, kDt);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_FALSE(splash->enabled());
  // Accepting by a direct call needs no button: it still enables the splash and activates the
  // client.
  popup.ConscentAccept();
  EXPECT_TRUE(splash->enabled());
  EXPECT_TRUE(client->activeSelf());
}

TEST_F(Consent, PrivacyPolicyOpensThePageInEitherStateAndLeavesConsentAlone) {
  ConscentPopup& popup = Build(true);
  TraceFile trace;
  popup.PrivacyPolicy();
  // The default 0 is read back, so opening the policy has stored no consent; after accepting, the
  // same check expects 1.
  EXPECT_EQ(PlayerPrefs::GetInt(ConscentPopup::ConsentKey, 0), 0);
  popup.ConscentAccept();
  popup.PrivacyPolicy();
  EXPECT_EQ(PlayerPrefs::GetInt(ConscentPopup::ConsentKey, 0), 1);
  const std::string text = trace.Text();
  const std::string line = R"("event":"url","url":")" + Constant::Links().PP + "\"";
  const auto first = text.find(line);
  ASSERT_NE(first, std::string::npos) << text;
  // Searching from one character past the first match means the same line cannot be counted twice.
  EXPECT_NE(text.find(line, first + 1), std::string::npos) << "opened a second time after accepting";
}

}  // namespace
