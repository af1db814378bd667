/*
 * Runs the start-up scene at build index 0 and checks what is switched on before and after
 * consent. A stored consent above zero starts the splash and the client while the scene is being
 * built; otherwise the popup holds both back until its accept button is pressed. Once running, the
 * splash waits Splash::delay and then loads the main menu at index 1. Three small helpers read the
 * splash, client and popup state, and consent is stored before the GameRun is built wherever a
 * test needs it.
 */
#include <gtest/gtest.h>

#include "game/ui/Splash.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/ads/ConscentPopup.h"
#include "tests/game/ui/GameRun.h"

using namespace platform;
using menutest::GameRun;
using menutest::kDt;

namespace {

class StartUp : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override { PlayerPrefs::Close(); }
};

// The splash is a component that is enabled, while the client and the popup are whole objects that
// are activated.
bool SplashRunning(const GameRun& run) { return run.Get<Splash>("Splash")->enabled(); }
bool ClientStarted(const GameRun& run) { return run.Object("ClientManager")->activeSelf(); }
bool PopupShown(const GameRun& run) { return run.Object("ConsentPopup")->activeInHierarchy(); }

TEST_F(StartUp, FirstRunWaitsOnThePopupUntilAccepted) {
  GameRun run(0);
  EXPECT_TRUE(PopupShown(run));
  EXPECT_FALSE(SplashRunning(run));
  EXPECT_FALSE(ClientStarted(run));
  EXPECT_FALSE(run.Object("AdsManager")->activeSelf());

  // The accept button comes a second after the popup, so it cannot be pressed unread.
  run.Run(1.0f - 2 * kDt);
  EXPECT_FALSE(run.Press("AcceptButton"));
  EXPECT_FALSE(run.Object("AcceptButton")->activeSelf());
  // The run before stopped two frames short of a second, so three more end one frame past it.
  run.Run(3 * kDt);
  EXPECT_TRUE(run.Object("AcceptButton")->activeInHierarchy());

  // Ten seconds is far longer than the splash's delay, so a splash started by mistake would have
  // changed the scene by now.
  run.Run(10.0f);
  EXPECT_EQ(run.scene(), 0) << "nothing leaves the start-up scene before accept";
  EXPECT_FALSE(SplashRunning(run));
  EXPECT_FALSE(ClientStarted(run));
  EXPECT_EQ(PlayerPrefs::GetInt(ConscentPopup::ConsentKey, 0), 0);
}

TEST_F(StartUp, AcceptStoresConsentAndStartsSplashAndClientInTheSameFrame) {
  GameRun run(0);
  run.Run(1.5f);
  // No frame runs between the press and the checks, so everything they see was done inside the
  // button's handler.
  const int frame = Time::frameCount();
  ASSERT_TRUE(run.Press("AcceptButton"));
  EXPECT_EQ(PlayerPrefs::GetInt(ConscentPopup::ConsentKey, 0), 1);
  EXPECT_TRUE(SplashRunning(run));
  EXPECT_TRUE(ClientStarted(run));
  EXPECT_FALSE(PopupShown(run));
  EXPECT_EQ(Time::frameCount(), frame);
  EXPECT_FALSE(run.Object("AdsManager")->activeSelf()) << "the ads wait for the remote settings, not for consent";

  // A second accept (the bound method called again) changes nothing.
  run.Get<ConscentPopup>("ConsentPopup")->ConscentAccept();
  EXPECT_EQ(PlayerPrefs::GetInt(ConscentPopup::ConsentKey, 0), 1);
  EXPECT_FALSE(PopupShown(run));

  EXPECT_EQ(run.RunUntilSceneChanges(Splash::delay + 0.2f), 1) << "the splash opens the main menu";
}

TEST_F(StartUp, LaterRunsPassThroughInTheEnablingFrameAndTheSplashOpensTheMenuTwoSecondsOn) {
  PlayerPrefs::SetInt(ConscentPopup::ConsentKey, 1);
  GameRun run(0);
  // The scene has been built and nothing has run a frame yet.
  EXPECT_FALSE(PopupShown(run));
  EXPECT_TRUE(SplashRunning(run));
  EXPECT_TRUE(ClientStarted(run));

  // This stops three frames before the delay is over; the four frames below then end one past it.
  run.Run(Splash::delay - 3 * kDt);
  EXPECT_EQ(run.Object("Loading"), nullptr) << "the splash waits its two seconds";
  run.Run(4 * kDt);
  EXPECT_EQ(run.LoadingTarget(), 1) << "then sends the loading screen to the main menu";
  EXPECT_EQ(run.RunUntilSceneChanges(0.1f), 1);
}

TEST_F(StartUp, AnyStoredValueAboveZeroCountsAsAccepted) {
  const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {1, true}, {7, true}};
  for (auto [stored, accepted] : cases) {
    // The store is opened afresh for each value, and the previous run is already destroyed at the
    // end of its pass through the loop.
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt(ConscentPopup::ConsentKey, stored);
    GameRun run(0);
    EXPECT_EQ(SplashRunning(run), accepted) << "stored " << stored;
    EXPECT_EQ(PopupShown(run), !accepted) << "stored " << stored;
  }
}

}  // namespace
