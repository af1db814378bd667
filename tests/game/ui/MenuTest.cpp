/*
 * Checks the main menu, the scene at build index 1: the scenes its buttons load, the sound
 * setting, the banner request and the links. Tests of the real scene build a GameRun and press
 * buttons by name; the two about missing or refused links put a bare MainMenu on an Engine and
 * call its methods directly. PlayerPrefs lives in memory for the length of one test, so a test can
 * carry a choice from one GameRun to the next. Results are read from LoadingTarget, the audio
 * volume, captured log lines and a trace file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "game/flow/Constant.h"
#include "game/ui/MainMenu.h"
#include "game/ui/Setting.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/LogCapture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/system/Trace.h"
#include "platform/ui/Image.h"
#include "services/ads/AdsManager.h"
#include "services/ads/GoogleMobileAdsMediationScript.h"
#include "platform/sdk/BannerView.h"
#include "tests/game/ui/GameRun.h"
#include "tests/platform/scene/TempContent.h"

using namespace platform;
using menutest::GameRun;
using menutest::kDt;

namespace {

class MainMenuScene : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override {
    PlayerPrefs::Close();
    // The volume is static and outlives the engine, so a test that ends muted would pass its
    // silence on to the next one.
    AudioListener::SetVolume(1.0f);
  }
};

// What Ready opens for a stored "CurrentLevel" in the shipped build (two levels, five scenes).
struct ReadyCase {
  const char* name;
  // An empty optional means that the key is absent, which keeps a fresh install apart from a
  // stored 0.
  std::optional<int> stored;
  int expectedIndex;
};
void PrintTo(const ReadyCase& c, std::ostream* os) {
  *os << c.name << " (stored " << (c.stored ? std::to_string(*c.stored) : "nothing") << " -> index " << c.expectedIndex
      << ")";
}

class ReadyButton : public MainMenuScene, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ReadyButton, OpensTheStoredLevelOrLevelOneWhenItIsNotInTheBuild) {
  const ReadyCase& c = GetParam();
  if (c.stored) PlayerPrefs::SetInt(Constant::CurrentLevel, *c.stored);
  GameRun run(1);
  run.Run(kDt);
  ASSERT_TRUE(run.Press("ReadyButton"));
  EXPECT_EQ(run.LoadingTarget(), c.expectedIndex);
  // The target is read right after the press; this then lets the load finish and checks that the
  // scene which arrives is the one announced.
  EXPECT_EQ(run.RunUntilSceneChanges(0.5f), c.expectedIndex);
}

// Levels 1 and 2 exist, so a stored 2 opens index 3. The values 0, -3 and 99 fall outside that
// range and lead to level 1 at index 2, as does an absent key.
INSTANTIATE_TEST_SUITE_P(StoredLevel, ReadyButton,
                         ::testing::Values(ReadyCase{"FreshInstall", std::nullopt, 2}, ReadyCase{"LevelTwo", 2, 3},
                                           ReadyCase{"Zero", 0, 2}, ReadyCase{"FromABiggerBuild", 99, 2},
                                           ReadyCase{"Negative", -3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuScene, PlayOpensTheLastSceneOfTheBuild) {
  GameRun run(1);
  run.Run(kDt);
  ASSERT_TRUE(run.Press("PlayButton"));
  // Build indices start at zero, so with five scenes the last one is 4.
  const int last = SceneManager::sceneCountInBuildSettings() - 1;
  EXPECT_EQ(run.LoadingTarget(), last);
  EXPECT_EQ(run.RunUntilSceneChanges(0.5f), last);
}

TEST_F(MainMenuScene, SoundToggleFlipsIconAndVolumeAndIsKeptAcrossRuns) {
  std::shared_ptr<Sprite> offIcon;
  std::shared_ptr<Sprite> onIcon;
  {
    // The block destroys this run before the second one is built, while the in-memory store stays
    // open across both.
    GameRun run(1);
    run.Run(kDt);
    auto* setting = run.Get<Setting>("SoundButton");
    ASSERT_NE(setting, nullptr);
    // The icons are indexed by the sound state: 0 is off and 1 is on.
    offIcon = setting->soundIconSprite[0];
    onIcon = setting->soundIconSprite[1];
    ASSERT_TRUE(offIcon && onIcon && offIcon != onIcon);
    Image* icon = setting->soundIcon.get();
    EXPECT_EQ(Setting::soundState, 1) << "sound is on in a fresh install";
    EXPECT_EQ(icon->sprite, onIcon);
    EXPECT_EQ(AudioListener::volume(), 1.0f);

    ASSERT_TRUE(run.Press("SoundButton"));
    EXPECT_EQ(icon->sprite, offIcon);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // The default of -1 tells a missing key from a stored 0, so this proves that the mute was
    // written.
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::SoundVolume, -1), 0);
  }
  {
    AudioListener::SetVolume(1.0f);  // a new process starts at full volume
    GameRun run(1);
    run.Run(kDt);
    auto* setting = run.Get<Setting>("SoundButton");
    EXPECT_EQ(Setting::soundState, 0) << "the choice outlives the run";
    EXPECT_EQ(setting->soundIcon->sprite, setting->soundIconSprite[0]);
    // The volume was put back to 1 before this run, so the 0 here shows that the menu applied the
    // stored choice to the listener.
    EXPECT_EQ(AudioListener::volume(), 0.0f);

    ASSERT_TRUE(run.Press("SoundButton"));
    EXPECT_EQ(setting->soundIcon->sprite, setting->soundIconSprite[1]);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::SoundVolume, -1), 1) << "twice toggled stores the first value again";
  }
}

TEST_F(MainMenuScene, BannerIsRequestedOnceAsSoonAsTheAdsFacadeExists) {
  PlayerPrefs::SetString("AndriodBanner", "ca-app-pub-0000000000000000/1111111111");
  LogCapture log;
  GameRun run(1);
  run.Run(3.0f);  // no facade yet: the menu keeps polling
  GameObject& ads = run.engine.CreateObject("AdsManager");
  // The controller is created first and handed to the facade before another frame runs, so the
  // next poll finds both in place.
  auto& controller = ads.AddComponent<GoogleMobileAdsMediationScript>();
  ads.AddComponent<AdsManager>().admobscript = &controller;
  ASSERT_TRUE(AdsManager::AdsM);
  EXPECT_FALSE(controller.banner());
  // Half a second and one frame is the time allowed for the next poll to come round.
  run.Run(0.5f + kDt);
  const std::shared_ptr<BannerView> banner = controller.banner();
  ASSERT_TRUE(banner) << "asked on the first poll after the facade appeared";
  run.Run(3.0f);
  // The same pointer and a single loaded event after three more seconds rule out a second request.
  EXPECT_EQ(controller.banner(), banner) << "the polling stops after the request";
  EXPECT_EQ(log.Count("HandleAdLoaded event received"), 1);
}

// Returns an empty string when the file cannot be opened, which then shows up as a url that was
// not found.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(MainMenuScene, LinkButtonsOpenTheConfiguredPages) {
  // The process id in the name keeps test processes that run side by side from writing to the same
  // trace.
  const std::string trace = "/tmp/doorstep-menu-links-" + std::to_string(::getpid()) + ".jsonl";
  ASSERT_TRUE(Trace::Open(trace));
  {
    GameRun run(1);
    run.Run(kDt);
    for (const char* button : {"FacebookButton", "PrivacyButton", "MoreGamesButton"}) EXPECT_TRUE(run.Press(button));
  }
  // The trace is closed before it is read, so that buffered lines are in the file.
  Trace::Close();
  const std::string text = ReadAll(trace);
  // The file is removed before the checks, since a failed ASSERT leaves the test at once and would
  // leave it behind.
  std::remove(trace.c_str());
  const LinkSettings links = Constant::Links();
  ASSERT_FALSE(links.FacebookPage.empty() || links.PP.empty() || links.AndroidMoreGame.empty());
  // The search position only moves forward, so the urls must appear in the order in which the
  // buttons were pressed.
  std::size_t at = 0;
  for (const std::string& url : {links.FacebookPage, links.PP, links.AndroidMoreGame}) {
    const std::size_t found = text.find(R"("event":"url","url":")" + url + "\"", at);
    ASSERT_NE(found, std::string::npos) << url << " in order in\n" << text;
    at = found;
  }
}

TEST_F(MainMenuScene, WithoutTheLinkFileTheButtonsStayIdleAndSayWhy) {
  TempContent content;  // no resources/Links.json
  LogCapture log;
  Engine engine;
  auto& menu = engine.CreateObject("Menu").AddComponent<MainMenu>();
  menu.PP();
  EXPECT_TRUE(log.Contains("Links.json")) << "the missing file is named";
  EXPECT_EQ(log.Count("MainMenu: no PP link configured"), 1);
}

}  // namespace

namespace {

// A link with a terminal sequence and a line break is refused, and the refusal shows it escaped.
TEST_F(MainMenuScene, ALinkWithControlCharactersIsRefusedInOneEscapedLine) {
  TempContent content;
  // The raw string keeps the backslashes for the JSON parser, which turns them into a real escape
  // character and a real line feed in the link.
  content.Write("resources/Links.json", R"({"FacebookPage": "https://example.org/\u001b[2J\nnext"})");
  LogCapture log;
  Engine engine;
  auto& menu = engine.CreateObject("Menu").AddComponent<MainMenu>();
  menu.Facebook();
  const auto lines = log.Lines();
  // One line in all means that the link's line feed did not split the message; the ASSERT also
  // guards the access to lines[0].
  ASSERT_EQ(lines.size(), 1u);
  // The doubled backslashes stand for single ones: the log holds the visible text \x1b and \n, not
  // the control characters.
  EXPECT_EQ(lines[0], "OpenURL: refused https://example.org/\\x1b[2J\\nnext (only http, https and market links open)");
}

}  // namespace
