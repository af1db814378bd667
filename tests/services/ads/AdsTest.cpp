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

using namespace platform;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Collects the trace of one test in a file of its own.
class TraceFile {
 public:
  TraceFile() : path_("/tmp/doorstep-ads-" + std::to_string(::getpid()) + ".jsonl") { Trace::Open(path_); }
  ~TraceFile() {
    Trace::Close();
    std::remove(path_.c_str());
  }
  std::string Text() {
    Trace::Close();
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string path_;
};

TEST(AdsManager, IsTheSharedFacadeOnceSwitchedOnAndSurvivesSceneLoads) {
  Engine engine;
  GameObject& object = engine.CreateObject("AdsManager", nullptr, false);
  object.AddComponent<AdsManager>();
  EXPECT_FALSE(AdsManager::AdsM) << "placed inactive: no facade yet";
  object.SetActive(true);
  ASSERT_TRUE(AdsManager::AdsM);
  EXPECT_TRUE(engine.SurvivesLoads(object));

  TraceFile trace;
  AdsManager::AdsM->RequestBanner();
  EXPECT_NE(trace.Text().find(R"("event":"ad","request":"banner")"), std::string::npos);

  engine.Destroy(object);
  engine.Frame(kDt);
  EXPECT_FALSE(AdsManager::AdsM) << "callers test it, so it must not outlive its object";
}

TEST(AdsManager, UnderTheClientManagerItLeavesSurvivalToItsRoot) {
  Engine engine;
  GameObject& client = engine.CreateObject("ClientManager", nullptr, false);
  GameObject& ads = engine.CreateObject("AdsManager", &client, false);
  ads.AddComponent<AdsManager>();
  engine.DontDestroyOnLoad(client);  // as the client does for itself
  client.SetActive(true);
  LogCapture log;
  ads.SetActive(true);
  EXPECT_TRUE(AdsManager::AdsM);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_TRUE(engine.SurvivesLoads(client));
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
    Engine::ActivationBatch batch(engine);
    splash = &engine.CreateObject("Splash").AddComponent<Splash>();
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
  engine.RunSeconds(ConscentPopup::acceptDelay + 0.1f, kDt);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_FALSE(splash->enabled());
  popup.ConscentAccept();
  EXPECT_TRUE(splash->enabled());
  EXPECT_TRUE(client->activeSelf());
}

TEST_F(Consent, PrivacyPolicyOpensThePageInEitherStateAndLeavesConsentAlone) {
  ConscentPopup& popup = Build(true);
  TraceFile trace;
  popup.PrivacyPolicy();
  EXPECT_EQ(PlayerPrefs::GetInt(ConscentPopup::ConsentKey, 0), 0);
  popup.ConscentAccept();
  popup.PrivacyPolicy();
  EXPECT_EQ(PlayerPrefs::GetInt(ConscentPopup::ConsentKey, 0), 1);
  const std::string text = trace.Text();
  const std::string line = R"("event":"url","url":")" + Constant::Links().PP + "\"";
  const auto first = text.find(line);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_NE(text.find(line, first + 1), std::string::npos) << "opened a second time after accepting";
}

}  // namespace
