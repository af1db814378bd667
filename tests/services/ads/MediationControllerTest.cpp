// The ad controller on the stand-in network: what it asks the network for, when, and what it logs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/BannerView.h"
#include "platform/sdk/StandInAdNetwork.h"
#include "platform/system/Application.h"
#include "services/ads/AdsManager.h"
#include "services/ads/GoogleMobileAdsMediationScript.h"
#include "tests/platform/sdk/SdkRun.h"

using namespace platform;
using nlohmann::json;

namespace {

// Each format has its own id, so a load in the trace can be tied to the unit it asked for.
constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kRewarded = "ca-app-pub-3940256099942544/5224354917";

// A false member makes Start store an empty string for that unit, which turns the controller's
// requests for it into no-ops.
struct Units {
  bool banner = true;
  bool interstitial = true;
  bool rewarded = true;
};

// The ads manager object with its controller, on the stand-in network.
class Controller : public ::testing::Test {
 public:  // the cases' steps reach it through a reference
  // Builds a fresh run, stores the units, then adds the controller, so the preferences are in
  // place before the controller exists. Loops over cases call run.reset() before the next Start,
  // because assigning to run constructs the new SdkRun while the old one is still alive.
  void Start(Units units = {}, const std::vector<std::string>& settings = {}) {
    run = std::make_unique<SdkRun>(settings);
    PlayerPrefs::SetString("AndriodBanner", units.banner ? kBanner : "");
    PlayerPrefs::SetString("AndriodInterstitial", units.interstitial ? kInterstitial : "");
    PlayerPrefs::SetString("AndroidRewarded", units.rewarded ? kRewarded : "");
    // iOS units that no request may use.
    PlayerPrefs::SetString("IosBanner", "ios-banner");
    PlayerPrefs::SetString("IosInterstitial", "ios-interstitial");
    PlayerPrefs::SetString("IosRewarded", "ios-rewarded");
    GameObject& object = run->engine->CreateObject("AdsManager");
    controller = &object.AddComponent<GoogleMobileAdsMediationScript>();
    facade = &object.AddComponent<AdsManager>();
    facade->admobscript = controller;
  }
  // Frames until the network's start-up callback has reached the controller; how many it took.
  int UntilInitialised(float dt = SdkRun::kDt) {
    int frames = 0;
    while (!controller->initialized() && frames < 1000) {
      run->Frames(1, dt);
      ++frames;
    }
    EXPECT_TRUE(controller->initialized());
    return frames;
  }
  // Frames until both full-screen ads are loaded.
  void UntilLoaded() {
    UntilInitialised();
    // Nothing is requested before the first reload check, so this takes that countdown plus the
    // loading time. The limit of 1000 frames again keeps a failed load from hanging the test.
    for (int i = 0; i < 1000 && !(controller->InterstitialLoaded() && controller->HasSRewardedVideo()); ++i)
      run->Frames(1);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(controller->InterstitialLoaded());
    ASSERT_TRUE(controller->HasSRewardedVideo());
  }
  std::size_t Count(const json& pattern) const { return run->Count(pattern); }
  // Builds a partial pattern for ad events: one format plus one more field, such as call/create
  // for what the controller asked or raised/loaded for what the network answered.
  json Ad(const char* format, const char* key, const char* value) const {
    return {{"event", "ad"}, {"format", format}, {key, value}};
  }

  std::unique_ptr<SdkRun> run;
  GoogleMobileAdsMediationScript* controller = nullptr;
  AdsManager* facade = nullptr;
};

TEST_F(Controller, AnEmptyUnitMakesItsRequestANoOp) {
  const struct {
    Units units;
    std::vector<const char*> created;
  } cases[] = {
      {{false, false, false}, {}},
      {{true, false, false}, {"banner"}},
      {{false, true, false}, {"interstitial"}},
      {{false, false, true}, {"rewarded"}},
  };
  for (const auto& c : cases) {
    Start(c.units);
    UntilInitialised();
    // The banner has to be asked for; the interstitial and the rewarded ad are requested by the
    // controller's own checks.
    controller->RequestBanner();
    // 12 s covers the checks at 5 s and 10 s and stops short of the one at 15 s, hence the two log
    // lines expected below.
    run->Frames(12 * 60);  // two reload checks
    for (const char* format : {"banner", "interstitial", "rewarded"}) {
      const bool wanted = std::find(c.created.begin(), c.created.end(), std::string_view(format)) != c.created.end();
      EXPECT_EQ(Count(Ad(format, "call", "create")) > 0, wanted) << format;
    }
    EXPECT_EQ(controller->InterstitialLoaded(), c.units.interstitial);
    EXPECT_EQ(controller->HasSRewardedVideo(), c.units.rewarded);
    EXPECT_EQ(run->log.Count("LoadRewardedVideo_"), 2) << "the check runs every 5 s whatever it finds";
    run.reset();
  }
}

TEST_F(Controller, TheFirstLoadsComeFiveSecondsOfFramesAfterTheStartUp) {
  // The float countdown crosses 0 after exactly 300 subtractions of 1/60 s, 251 of 1/50 s.
  const struct {
    float dt;
    int frames;
  } cases[] = {{1.0f / 60.0f, 300}, {1.0f / 50.0f, 251}};
  for (const auto& c : cases) {
    Start();
    UntilInitialised(c.dt);
    EXPECT_EQ(Count(Ad("interstitial", "call", "create")), 0u) << "nothing is requested at start-up";
    // Taken after the frame in which the callback arrived; that frame has already made the first
    // step of the countdown.
    const long long initialised = Time::frameCount();
    long long first = 0;
    // The limit of 400 frames lies above both expected counts, so a missing request leaves first
    // at 0 and fails the comparison.
    for (int i = 0; i < 400 && !first; ++i) {
      run->Frames(1, c.dt);
      if (Count(Ad("rewarded", "call", "create"))) first = Time::frameCount();
    }
    // The added 1 counts the initialising frame itself: at 1/60 s the request shows 299 frames
    // after it, which makes 300 steps.
    EXPECT_EQ(first - initialised + 1, c.frames) << "dt " << c.dt;
    EXPECT_EQ(Count(Ad("interstitial", "call", "create")), 1u);
    run.reset();
  }
}

TEST_F(Controller, TheCountdownHoldsWhileTheGameIsPaused) {
  Start();
  UntilInitialised();
  run->Frames(100);
  const float left = controller->countdown();
  // At time scale 0 frames still run but no game time passes; 1000 unpaused frames would have
  // crossed the 300-step countdown three times.
  Time::SetTimeScale(0.0f);
  run->Frames(1000);
  EXPECT_FLOAT_EQ(controller->countdown(), left);
  EXPECT_EQ(Count(Ad("interstitial", "call", "create")), 0u);
  Time::SetTimeScale(1.0f);
  // Of 300 steps 101 are gone, so 199 remain: 198 frames must bring no request, and the single
  // frame after them must bring it.
  run->Frames(198);  // 101 steps were taken before the pause
  EXPECT_EQ(Count(Ad("interstitial", "call", "create")), 0u);
  run->Frames(1);
  EXPECT_EQ(Count(Ad("interstitial", "call", "create")), 1u) << "it went on from where it stopped";
}

TEST_F(Controller, ALoadLongerThanTheCheckIsReplacedAndTheReplacedInterstitialRaisesNothing) {
  // A load of 6 s outlasts the 5 s between checks, so each check finds the previous ad unfinished
  // and replaces it.
  Start({}, {"AdSdk.loadLatency=6"});
  UntilInitialised();
  // Checks fall at 5, 10, 15, 20, 25 and 30 s, giving six interstitials. Each of the first five is
  // destroyed by the check after it; the sixth is still loading at 33 s.
  run->Frames(33 * 60);  // six checks; every interstitial is still loading at the next one
  const std::size_t created = Count(Ad("interstitial", "call", "create"));
  EXPECT_EQ(created, 6u);
  EXPECT_EQ(Count(Ad("interstitial", "call", "destroy")), created - 1);
  EXPECT_EQ(Count(Ad("interstitial", "raised", "loaded")), 0u) << "a destroyed interstitial raised its load";
  EXPECT_EQ(run->log.Count("HandleInterstitialLoaded event received"), 0);
  // The rewarded ads are dropped, not destroyed: each finishes its load and still raises.
  EXPECT_EQ(Count(Ad("rewarded", "call", "destroy")), 0u);
  // Rewarded loads started at 5 to 25 s finish at 11, 16, 21, 26 and 31 s; the sixth would finish
  // at 36 s, after the run ends.
  EXPECT_EQ(Count(Ad("rewarded", "raised", "loaded")), 5u);
  EXPECT_EQ(run->log.Count("HandleRewardedAdLoaded event received"), 5);
}

TEST_F(Controller, ABannerIsDestroyedOnceWhateverAsksForIt) {
  Start();
  controller->RequestBanner();
  // The shared pointer keeps the first banner alive after the controller has replaced it, so its
  // destroyed state can still be read.
  std::shared_ptr<BannerView> first = controller->banner();
  controller->RequestBanner();
  EXPECT_TRUE(first->destroyed());
  EXPECT_FALSE(controller->banner()->destroyed());
  EXPECT_EQ(Count(Ad("banner", "call", "create")), 2u);
  EXPECT_EQ(Count(Ad("banner", "call", "destroy")), 1u);

  controller->DestroyBanner();
  EXPECT_TRUE(controller->banner()->destroyed()) << "the field keeps the destroyed banner";
  controller->RequestBanner();  // destroys the kept banner again: nothing happens
  EXPECT_EQ(Count(Ad("banner", "call", "create")), 3u);
  // Three were created; the first two are destroyed and the third is live. The repeated destroy of
  // the second adds no event.
  EXPECT_EQ(Count(Ad("banner", "call", "destroy")), 2u);
  // The banners were requested before the network had started; these frames let it start and
  // answer the one still alive.
  run->Frames(120);
  EXPECT_EQ(Count(Ad("banner", "raised", "loaded")), 1u) << "only the live banner loads";
  EXPECT_TRUE(run->sdk().ads().overlay().bannerShown());
  controller->DestroyBanner();
  EXPECT_FALSE(run->sdk().ads().overlay().bannerShown());
}

TEST_F(Controller, ARewardedAdRewardsThenCloses) {
  // A whole amount must print without decimals and a fractional one must keep them.
  const struct {
    const char* amount;
    const char* line;
  } cases[] = {{"10", "HandleRewardedAdRewarded event received for 10 coins"},
               {"2.5", "HandleRewardedAdRewarded event received for 2.5 coins"}};
  for (const auto& c : cases) {
    Start({}, {std::string("AdSdk.rewardAmount=") + c.amount});
    UntilLoaded();
    facade->ShowRewardedVideo();
    // Checked before any frame runs: showing the ad uses it up at once.
    EXPECT_FALSE(controller->HasSRewardedVideo()) << "shown: no longer loaded";
    // Five seconds of frames, plus two spare ones for the opening and the closing to be delivered.
    run->Frames(5 * 60 + 2);  // headless, the ad closes after showSeconds
    const auto lines = run->log.Lines();
    const auto reward = std::find(lines.begin(), lines.end(), c.line);
    ASSERT_NE(reward, lines.end()) << c.amount;
    // The search starts at the reward line, so a close logged before the reward would not satisfy
    // it.
    EXPECT_NE(std::find(reward, lines.end(), "HandleRewardedAdClosed event received"), lines.end()) << "then closes";
    EXPECT_FALSE(controller->rewarded()) << "false again once the ad closed";
    run.reset();
  }
}

TEST_F(Controller, ConsentGoesToTheFourNetworksEachInItsForm) {
  for (bool value : {true, false}) {
    Start();
    // Sent right after Start, without waiting for the network to initialise.
    controller->Consent(value);
    EXPECT_EQ(Count({{"event", "ad"}, {"call", "consent"}, {"network", 1}, {"gdpr.consent", value}}), 1u);
    EXPECT_EQ(Count({{"event", "ad"}, {"call", "consent"}, {"network", 2}, {"userConsent", value}}), 1u);
    EXPECT_EQ(Count({{"event", "ad"}, {"call", "consent"}, {"network", 3}, {"consent", value}}), 1u);
    // Network 4 takes text instead of booleans, under two keys with different spellings: true
    // becomes "true" and "1", false becomes "false" and "0".
    EXPECT_EQ(Count({{"event", "ad"},
                     {"call", "consent"},
                     {"network", 4},
                     {"gdpr_consent_available", value ? "true" : "false"},
                     {"gdpr", value ? "1" : "0"}}),
              1u);
    controller->RestrictAge(value);
    EXPECT_EQ(Count({{"event", "ad"}, {"call", "ageRestricted"}, {"network", 2}, {"value", value}}), 1u);
    run.reset();
  }
}

TEST_F(Controller, EveryLoadAsksWithTheSameRequestAndTheAndroidUnits) {
  Start();
  // Set after the controller exists but before its first request, so a choice of unit made at
  // request time would show up here.
  Application::SetPlatform(RuntimePlatform::IPhonePlayer);  // the iOS units are held, never used
  // Requested before the first check can run, which fixes the banner as the first load in the
  // list.
  controller->RequestBanner();
  UntilLoaded();
  const auto loads = run->Events({{"event", "ad"}, {"call", "load"}});
  // An ASSERT, because the elements are indexed below.
  ASSERT_EQ(loads.size(), 3u);
  const auto ids = run->sdk().ads().testDeviceIds();
  for (const json& load : loads) {
    EXPECT_EQ(load["testDevices"], "SIMULATOR," + ids[0] + "," + ids[1]);
    EXPECT_EQ(load["keywords"], "game");
    EXPECT_EQ(load["gender"], "male");
    EXPECT_EQ(load["birthday"], "1985-01-01");
    EXPECT_EQ(load["childDirected"], false);
    EXPECT_EQ(load["extra.color_bg"], "9B30FF");
  }
  EXPECT_EQ(loads[0]["unit"], kBanner);
  EXPECT_EQ(loads[1]["unit"], kRewarded) << "the rewarded check comes first";
  EXPECT_EQ(loads[2]["unit"], kInterstitial);
  // The platform is process-wide state, so it is put back for the tests that follow.
  Application::SetPlatform(RuntimePlatform::LinuxPlayer);
}

TEST_F(Controller, EachEventOfTheNetworkWritesItsLine) {
  using Step = std::function<void(Controller&)>;
  const Step loaded = [](Controller& t) { t.UntilLoaded(); };
  // Leaves an interstitial on screen; the two frames give its opening time to be reported.
  const Step shown = [](Controller& t) {
    t.UntilLoaded();
    t.controller->ShowInterstitial();
    t.run->Frames(2);
  };
  // Each row gives the network settings, the steps that provoke one event, and the log line that
  // event must write. Rows with the same steps check different lines from one action: a banner
  // press opens, closes and leaves the application.
  const struct {
    std::vector<std::string> settings;
    Step act;
    const char* line;
  } cases[] = {
      {{}, [](Controller& t) { t.run->Frames(120); }, "HandleAdLoaded event received"},
      {{"AdSdk.loadFailureMessage=Network error"},
       [](Controller& t) { t.run->Frames(120); },
       "HandleFailedToReceiveAd event received with message: Network error"},
      {{},
       [](Controller& t) {
         t.run->Frames(120);
         t.run->sdk().ads().BannerPressed();
       },
       "HandleAdOpened event received"},
      {{},
       [](Controller& t) {
         t.run->Frames(120);
         t.run->sdk().ads().BannerPressed();
       },
       "HandleAdClosed event received"},
      {{},
       [](Controller& t) {
         t.run->Frames(120);
         t.run->sdk().ads().BannerPressed();
       },
       "HandleAdLeftApplication event received"},
      {{}, loaded, "HandleInterstitialLoaded event received"},
      {{"AdSdk.fillRate=0"},
       [](Controller& t) {
         t.UntilInitialised();
         // Seven seconds pass the first check at 5 s and leave time for its refusal, but end
         // before the check at 10 s, so the failure line appears once, not twice.
         t.run->Frames(7 * 60);
       },
       "HandleInterstitialFailedToLoad event received with message: No fill"},
      {{}, shown, "HandleInterstitialOpened event received"},
      {{"AdSdk.showSeconds=1"},
       [shown](Controller& t) {
         shown(t);
         // With showSeconds set to 1, sixty more frames bring the interstitial to its close.
         t.run->Frames(60);
       },
       "HandleInterstitialClosed event received"},
      {{},
       [shown](Controller& t) {
         shown(t);
         t.run->sdk().ads().BodyPressed();
       },
       "HandleInterstitialLeftApplication event received"},
      {{}, loaded, "HandleRewardedAdLoaded event received"},
      {{"AdSdk.fillRate=0", "AdSdk.noFillMessage=Nothing to show"},
       [](Controller& t) {
         t.UntilInitialised();
         t.run->Frames(7 * 60);
       },
       "HandleRewardedAdFailedToLoad event received with message: Nothing to show"},
      {{},
       [loaded](Controller& t) {
         loaded(t);
         t.controller->ShowRewardedVideo();
         t.run->Frames(2);
       },
       "HandleRewardedAdOpening event received"},
      {{"AdSdk.showFailureMessage=Show failed"},
       [loaded](Controller& t) {
         loaded(t);
         t.controller->ShowRewardedVideo();
         t.run->Frames(2);
       },
       "HandleRewardedAdFailedToShow event received with message: Show failed"},
      {{},
       [loaded](Controller& t) {
         loaded(t);
         t.controller->ShowRewardedVideo();
         t.run->Frames(5 * 60 + 2);
       },
       "HandleRewardedAdRewarded event received for 10 coins"},
      {{},
       [loaded](Controller& t) {
         loaded(t);
         t.controller->ShowRewardedVideo();
         t.run->Frames(5 * 60 + 2);
       },
       "HandleRewardedAdClosed event received"},
  };
  for (const auto& c : cases) {
    Start({}, c.settings);
    // Every row gets a banner, though only the banner rows depend on it; its handlers write lines
    // of their own and do not disturb the other counts.
    controller->RequestBanner();
    c.act(*this);
    // Exactly one, so a handler attached twice would fail here as surely as one that is missing.
    EXPECT_EQ(run->log.Count(c.line), 1) << c.line;
    run.reset();
  }
}

TEST_F(Controller, ShowingWhatIsNotLoadedOnlySaysSo) {
  Start({}, {"AdSdk.initLatency=-1"});  // a network that never starts: the game plays on
  // Twenty seconds would hold four checks if the countdown ran; without initialisation it never
  // starts, so nothing is created.
  run->Frames(20 * 60);
  EXPECT_EQ(Count(Ad("interstitial", "call", "create")), 0u);
  controller->ShowInterstitial();
  controller->ShowRewardedVideo();
  EXPECT_EQ(run->log.Count("Ads : checking Interstitial is ready or not"), 1);
  EXPECT_EQ(run->log.Count("Ads : Interstitial is not ready yet"), 1);
  EXPECT_EQ(run->log.Count("Rewarded ad is not ready yet"), 1);
  controller->RequestBanner();
  run->Frames(120);
  // The banner request does reach the network as a load; it just gets no answer.
  EXPECT_EQ(Count(Ad("banner", "call", "load")), 1u);
  EXPECT_EQ(Count(Ad("banner", "raised", "loaded")), 0u) << "no ad loads before the network starts";
}

TEST_F(Controller, TheFreeModeAdIsTheRewardedOneWhenLoadedElseTheInterstitial) {
  for (bool rewardedUnit : {true, false}) {
    // Leaving the rewarded unit empty is how the second pass gets an interstitial that is loaded
    // with no rewarded ad beside it.
    Start({true, true, rewardedUnit});
    UntilInitialised();
    // Long enough for the first check at 5 s and the loads it starts.
    run->Frames(7 * 60);
    controller->ShowFreeModeAd();
    EXPECT_EQ(Count(Ad("rewarded", "call", "show")), rewardedUnit ? 1u : 0u);
    EXPECT_EQ(Count(Ad("interstitial", "call", "show")), rewardedUnit ? 0u : 1u);
    EXPECT_EQ(run->log.Count("Ads : Interstitial is ready and about to show"), rewardedUnit ? 0 : 1);
    run.reset();
  }
}

TEST_F(Controller, TheFacadeShowsOnlyWhatIsLoadedAndTheNetworkDecidesNothing) {
  Start();
  UntilLoaded();
  // A minute spans many checks, so ads are loaded and waiting all this time without one being
  // shown.
  run->Frames(60 * 60);
  EXPECT_EQ(Count({{"event", "ad"}, {"call", "show"}}), 0u) << "the controller never shows an ad on its own";
  facade->ShowInterstitial();
  EXPECT_EQ(Count(Ad("interstitial", "call", "show")), 1u);
  // No frame runs between the two calls, so no check can reload the ad; the facade answers with
  // its own line and does not pass the call on.
  facade->ShowInterstitial();  // shown: not loaded until the next check reloads it
  EXPECT_EQ(Count(Ad("interstitial", "call", "show")), 1u);
  EXPECT_EQ(run->log.Count("Interstitial Not Loaded Yet"), 1);
}

}  // namespace
