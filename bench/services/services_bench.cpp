// The analytics and ad services on their stand-ins: one level moment (the three senders and their
// trace lines) and a frame of idle stand-ins with the ad controller's countdown.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/AllTypes.h"
#include "app/GameSystems.h"
#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/system/Application.h"
#include "platform/system/Trace.h"
#include "services/ads/GoogleMobileAdsMediationScript.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/analytics/FBAnalytics.h"
#include "services/analytics/InitFireBase.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game's systems with the start-up scene's Analytics root and ads manager object, all ready,
// and a trace written to disk as a replay's run writes it.
struct Services {
  Engine engine;
  GoogleMobileAdsMediationScript* controller = nullptr;
  SdkSystem* sdk = nullptr;
  std::string trace = "/tmp/doorstep-bench-services-" + std::to_string(::getpid()) + ".jsonl";

  Services() {
    Log::SetConsoleEnabled(false);
    app::RegisterAllTypes();
    Application::SetHeadless(true);
    Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetString("AndriodBanner", "ca-app-pub-3940256099942544/6300978111");
    PlayerPrefs::SetString("AndriodInterstitial", "ca-app-pub-3940256099942544/1033173712");
    PlayerPrefs::SetString("AndroidRewarded", "ca-app-pub-3940256099942544/5224354917");
    Trace::Open(trace);
    std::string error;
    app::InstallGameSystems(engine, {}, error);
    sdk = engine.GetSystem<SdkSystem>();
    GameObject& analytics = engine.CreateObject("Analytics");
    analytics.AddComponent<InitFireBase>();
    analytics.AddComponent<AnalyticsManager>();
    analytics.AddComponent<FBAnalytics>();
    controller = &engine.CreateObject("AdsManager").AddComponent<GoogleMobileAdsMediationScript>();
    controller->RequestBanner();
    engine.RunFrames(8 * 60, kFrame);  // started, banner shown, both full-screen ads loaded
  }
  ~Services() {
    Trace::Close();
    std::remove(trace.c_str());
    PlayerPrefs::Close();
  }
};

// What the state machine sends when a level starts: three senders, three trace lines.
void BM_LevelMoment(benchmark::State& state) {
  Services s;
  if (!InitFireBase::IsInitialized() || !s.controller->InterstitialLoaded()) state.SkipWithError("not ready");
  const std::string level = GameManager::LevelText(7);
  for (auto _ : state) {
    InitFireBase::FireBaseEvent("LevelStarted", "LevelNumber", level);
    AnalyticsManager::GA_Event(AnalyticsManager::GAEvent::Started, level);
    FBAnalytics::FacebookEvent(FBAnalytics::FbEvent::Start, 7);
  }
}
BENCHMARK(BM_LevelMoment)->Unit(benchmark::kMicrosecond);

// Frame step 1 of the stand-ins with nothing due, and the controller's countdown (its check every
// 300 frames finds both ads loaded).
void BM_IdleFrame(benchmark::State& state) {
  Services s;
  if (!s.controller->InterstitialLoaded() || !s.controller->HasSRewardedVideo()) state.SkipWithError("not loaded");
  for (auto _ : state) {
    s.sdk->ReadInput();
    s.controller->Update();
  }
  benchmark::DoNotOptimize(s.controller->countdown());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
