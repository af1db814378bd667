// The three analytics senders on their stand-ins: what each service receives, and when nothing does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/StandInMessaging.h"
#include "platform/system/Application.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FBAnalytics.h"
#include "services/analytics/InitFireBase.h"
#include "tests/platform/sdk/SdkRun.h"

using namespace platform;
using nlohmann::json;

namespace {

// These helpers build partial patterns for one service's events in the trace. The push and
// app-events services are matched by event name, the game service by progression status.
json Push(const char* name) {
  return {{"event", "analytics"}, {"service", "push"}, {"call", "logEvent"}, {"name", name}};
}
json Game(const char* status) {
  return {{"event", "analytics"}, {"service", "game"}, {"call", "progression"}, {"status", status}};
}
json AppEvent(const char* name) {
  return {{"event", "analytics"}, {"service", "app-events"}, {"call", "logAppEvent"}, {"name", name}};
}
const json kActivate = {{"event", "analytics"}, {"service", "app-events"}, {"call", "activate"}};

// The start-up scene's "Analytics" root, its three services ready after a second.
class Analytics : public ::testing::Test {
 protected:
  // InitFireBase is used through static calls, so its state is reset before a new component is
  // added; otherwise one run's readiness could carry over into the next.
  void Start(const std::vector<std::string>& settings = {}) {
    run = std::make_unique<SdkRun>(settings);
    InitFireBase::ResetForNewRun();
    GameObject& root = run->engine->CreateObject("Analytics");
    root.AddComponent<InitFireBase>();
    root.AddComponent<AnalyticsManager>();
    fb = &root.AddComponent<FBAnalytics>();
  }
  // Sixty frames make the second that the services need to become ready.
  void Ready() { run->Frames(60); }
  // A level's GameManager (no HUD, no objectives) playing the stored level.
  GameManager& Level(int level) {
    // The level is stored before the GameManager is created, because its Start reports the level
    // on the first frame.
    PlayerPrefs::SetInt("CurrentLevel", level);
    auto& gm = run->engine->CreateObject("GameManager").AddComponent<GameManager>();
    run->Frames(1);  // its Start reports the level start
    return gm;
  }

  std::unique_ptr<SdkRun> run;
  FBAnalytics* fb = nullptr;
};

TEST_F(Analytics, TheLevelGoesAsTwoDigitTextToTwoServicesAndAsANumberToTheThird) {
  // Padding applies only below ten: 7 becomes "07", while 10 and 123 keep their digits.
  const struct {
    int level;
    const char* text;
  } cases[] = {{7, "07"}, {10, "10"}, {123, "123"}};
  for (const auto& c : cases) {
    Start();
    Ready();
    GameManager& gm = Level(c.level);
    // Both outcomes are called on one GameManager, and each must be reported: the failure is not
    // suppressed by the completion before it.
    gm.LevelCompleted();
    gm.LevelFailed();
    for (const char* name : {"LevelStarted", "LevelCompleted", "LevelFailed"}) {
      const auto sent = run->Events(Push(name));
      ASSERT_EQ(sent.size(), 1u) << name;
      EXPECT_EQ(sent[0]["param.LevelNumber"], c.text);
    }
    for (const char* status : {"start", "complete", "fail"}) {
      const auto sent = run->Events(Game(status));
      ASSERT_EQ(sent.size(), 1u) << status;
      EXPECT_EQ(sent[0]["progression1"], std::string(Application::version()));
      EXPECT_EQ(sent[0]["progression2"], c.text);
      EXPECT_EQ(sent[0]["score"], 0);
    }
    // The completion event is spelled "LevelComplete" here but "LevelCompleted" for the push
    // service; the two names must not be unified.
    for (const char* name : {"LevelStarted", "LevelComplete", "LevelFailed"}) {
      const auto sent = run->Events(AppEvent(name));
      ASSERT_EQ(sent.size(), 1u) << name;
      // Compared with an int, so the parameter has to arrive as a JSON number; the achievement
      // event below carries the same level as text.
      EXPECT_EQ(sent[0]["param.level"], c.level);
    }
    const auto achieved = run->Events(AppEvent("fb_mobile_level_achieved"));
    ASSERT_EQ(achieved.size(), 1u);
    EXPECT_EQ(achieved[0]["param.fb_level"], std::to_string(c.level)) << "decimal text, no leading zero";
    run.reset();
  }
}

TEST_F(Analytics, EachMomentGoesToTheServicesInOrderAndCompletionSendsTwoAppEvents) {
  Start();
  Ready();
  Level(1).LevelCompleted();
  std::vector<std::string> order;
  // Keeps only events that report something: those with a name, or a progression, which is
  // labelled by its status instead. Start-up events such as activation have neither and drop out
  // of the order.
  for (const json& e : run->Events({{"event", "analytics"}}))
    if (e.contains("name") || e.value("call", "") == "progression")
      order.push_back(e["service"].get<std::string>() + " " + e.value("name", e.value("status", "")));
  const std::vector<std::string> expected{"push LevelStarted",
                                          "game start",
                                          "app-events LevelStarted",
                                          "push LevelCompleted",
                                          "game complete",
                                          "app-events LevelComplete",
                                          "app-events fb_mobile_level_achieved"};
  EXPECT_EQ(order, expected);
}

TEST_F(Analytics, NoneSendsNothing) {
  Start();
  Ready();
  AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::None, "01");
  // 9 lies outside the named events and must be ignored in the same way as None.
  AnalyticsManager::GA_Event(static_cast<AnalyticsManager::GAEvent>(9), "01");
  EXPECT_EQ(run->Count({{"event", "analytics"}, {"service", "game"}, {"call", "progression"}}), 0u);
  // A known event does get through, so the silence above was not caused by a service that was not
  // ready.
  AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::Started, "01");
  EXPECT_EQ(run->Count(Game("start")), 1u);
}

TEST_F(Analytics, EventsBeforeAServiceIsReadyAreDroppedSilently) {
  Start();
  // Frame 0: nothing has started. After the first frame the game service is requested, the others not yet.
  InitFireBase::FireBaseEvent("LevelStarted", "LevelNumber", "01");
  AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::Started, "01");
  FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Start, 1);
  // One frame separates the services: the game service now accepts events, while the other two
  // still wait for an answer.
  run->Frames(1);
  InitFireBase::FireBaseEvent("LevelStarted", "LevelNumber", "01");
  AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::Started, "01");
  FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Start, 1);
  EXPECT_EQ(run->Count(Push("LevelStarted")), 0u);
  // Two starts were sent and one is recorded: the one from frame 0 was dropped, not queued for
  // later.
  EXPECT_EQ(run->Count(Game("start")), 1u) << "ready once its initialisation was requested";
  EXPECT_EQ(run->Count(AppEvent("LevelStarted")), 0u);
  Ready();
  InitFireBase::FireBaseEvent("LevelStarted", "LevelNumber", "01");
  FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Start, 1);
  // Again one, so the two earlier attempts were not held back and delivered once the service was
  // ready.
  EXPECT_EQ(run->Count(Push("LevelStarted")), 1u);
  EXPECT_EQ(run->Count(AppEvent("LevelStarted")), 1u);
  for (const std::string& line : run->log.Lines())
    EXPECT_EQ(line.find("LevelStarted"), std::string::npos) << "dropping says nothing: " << line;
}

TEST_F(Analytics, AFailedCheckLeavesOneErrorLineAndOnlyThatServiceSilent) {
  // The dependency check answers with a status other than success; the status text is repeated in
  // the error line.
  Start({"AnalyticsSdk.dependencyStatus=Missing"});
  Ready();
  EXPECT_FALSE(InitFireBase::IsInitialized());
  EXPECT_EQ(run->log.Count("Could not resolve all Firebase dependencies: Missing"), 1);
  GameManager& gm = Level(2);
  gm.LevelFailed();
  EXPECT_EQ(run->Count(Push("LevelStarted")), 0u);
  EXPECT_EQ(run->Count(Push("LevelFailed")), 0u);
  // The other two services do not depend on that check and still report the level.
  EXPECT_EQ(run->Count(Game("start")), 1u);
  EXPECT_EQ(run->Count(AppEvent("LevelFailed")), 1u);
  EXPECT_EQ(run->Count({{"event", "analytics"}, {"service", "push"}, {"raised", "tokenReceived"}}), 0u)
      << "no push handlers after a failed check";
  EXPECT_EQ(run->log.Count("Received Registration Token"), 0);
}

TEST_F(Analytics, ThePushHandlersLogTheSenderButNeverTheToken) {
  Start();
  Ready();
  EXPECT_TRUE(InitFireBase::IsInitialized());
  EXPECT_EQ(run->log.Count("Received Registration Token"), 1);
  EXPECT_FALSE(run->log.Contains(StandInMessaging::kToken)) << "the token stays out of the log";
  // The sender holds a real line break, which would split the log entry in two if written as it
  // came.
  run->sdk().messaging().DeliverMessage({"maker-console\nforged line", "A new street is out"});
  run->Frames(1);
  // The doubled backslash means the log holds a backslash and the letter n, so the sender's text
  // stays within its own line.
  EXPECT_EQ(run->log.Count("Received a new message from: maker-console\\nforged line"), 1) << "one line, escaped";
}

TEST_F(Analytics, AResumeActivatesTheAppOnlyOnceTheSdkIsInitialised) {
  // A latency of one second leaves room for a whole pause and resume, two frames, before the SDK
  // is ready.
  Start({"AnalyticsSdk.appEventsInitLatency=1"});
  auto* input = run->engine->GetSystem<InputSystem>();
  const auto pauseAndResume = [&] {
    input->FeedApplicationPause(true);
    run->Frames(1);
    input->FeedApplicationPause(false);
    run->Frames(1);
  };
  pauseAndResume();
  EXPECT_EQ(run->Count(kActivate), 0u) << "resumed before the SDK had started";
  run->Frames(60);
  EXPECT_EQ(run->Count(kActivate), 1u) << "the start-up's own activation";
  pauseAndResume();
  // One activation from start-up and one from this resume; the early resume was dropped, not made
  // up for later.
  EXPECT_EQ(run->Count(kActivate), 2u);
  input->FeedApplicationPause(false);  // not paused: no resume
  run->Frames(1);
  EXPECT_EQ(run->Count(kActivate), 2u);
}

TEST_F(Analytics, AnSdkThatFailsToStartStaysSilent) {
  Start({"AnalyticsSdk.appEventsInitFails=true"});
  Ready();
  FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Complete, 3);
  run->engine->GetSystem<InputSystem>()->FeedApplicationPause(true);
  run->Frames(1);
  run->engine->GetSystem<InputSystem>()->FeedApplicationPause(false);
  run->Frames(1);
  EXPECT_EQ(run->Count({{"event", "analytics"}, {"service", "app-events"}, {"call", "logAppEvent"}}), 0u);
  EXPECT_EQ(run->Count(kActivate), 0u);
  for (const std::string& line : run->log.Lines())
    EXPECT_TRUE(line.rfind("Analytics stand-in:", 0) == 0 || line == "Received Registration Token")
        << "the failure is silent: " << line;
}

TEST_F(Analytics, TheStartUpCallbackOfADestroyedBehaviourIsDropped) {
  Start();
  // The object goes before the SDK has answered. The SDK still raises initComplete, but no
  // activation may follow from it.
  run->engine->Destroy(fb->gameObject());
  Ready();
  EXPECT_EQ(run->Count({{"event", "analytics"}, {"service", "app-events"}, {"raised", "initComplete"}}), 1u);
  EXPECT_EQ(run->Count(kActivate), 0u) << "the callback reached a destroyed FBAnalytics";
  // A later FBAnalytics finds the SDK initialised and leaves it be.
  run->engine->CreateObject("Analytics2").AddComponent<FBAnalytics>();
  run->Frames(30);
  // Still the single init of the first component: the second one made no request of its own.
  EXPECT_EQ(run->Count({{"event", "analytics"}, {"service", "app-events"}, {"call", "init"}}), 1u);
}

TEST_F(Analytics, OnIosTheTargetFrameRateIsSixty) {
  // The iOS case comes first, so a rate of 60 carried over into the next run would fail the
  // Android case, which expects -1.
  const struct {
    RuntimePlatform platform;
    int rate;
  } cases[] = {{RuntimePlatform::IPhonePlayer, 60}, {RuntimePlatform::Android, -1}, {RuntimePlatform::LinuxPlayer, -1}};
  for (const auto& c : cases) {
    run = std::make_unique<SdkRun>();
    Application::SetPlatform(c.platform);
    run->engine->CreateObject("Analytics").AddComponent<FBAnalytics>();
    // Read before any frame has run, so the rate has to be set while the component is being added.
    EXPECT_EQ(Application::targetFrameRate(), c.rate) << RuntimePlatformName(c.platform);
    run.reset();
  }
  // Restores the process-wide platform for later tests.
  Application::SetPlatform(RuntimePlatform::LinuxPlayer);
}

}  // namespace
