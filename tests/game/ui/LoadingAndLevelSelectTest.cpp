/*
 * Drives the loading bar and the level select through a GameRun started on a scene by its build
 * index, then reads the scene's objects back. The fixtures open an in-memory PlayerPrefs before
 * the test body and close it afterwards; a test that needs a stored level writes it before it
 * builds the GameRun. After one step of kDt, buttons are found by name and pressed. The outcome of
 * a press is the scene index in LoadingTarget, where level n has index n + 1 and -1 means that
 * nothing is loading.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/flow/Constant.h"
#include "game/ui/LoadingScreen.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITree.h"
#include "tests/game/ui/GameRun.h"

using namespace platform;
using menutest::GameRun;
using menutest::kDt;

namespace {

// One row of the bar's table. The expected fill is progress / 0.9 capped at 1: 0.45 gives 0.5, and
// 0.95 gives 1 rather than about 1.06.
struct FillCase {
  float progress;
  float fill;
};
// googletest finds this overload by argument-dependent lookup and prints the case with it, instead
// of the struct's raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << "progress " << c.progress << " -> fill " << c.fill; }

class LoadingBar : public ::testing::TestWithParam<FillCase> {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override { PlayerPrefs::Close(); }
};

// The real template on the real main menu: the bar shows what the load reports, 0.9 as full.
TEST_P(LoadingBar, ShowsTheProgressOverNineTenths) {
  GameRun run(1);
  run.Run(kDt);
  GameObject* loading = Templates::Instantiate("Loading");
  ASSERT_NE(loading, nullptr);
  // The load has to be started before operation() is used below, because the progress is set on
  // the operation that belongs to it.
  ASSERT_TRUE(loading->SendMessage("LoadLevel", 4));
  auto* screen = loading->GetComponent<LoadingScreen>();
  Image* bar = screen->slider.get();
  ASSERT_NE(bar, nullptr);
  // The progress is set by hand, so the expected fill does not depend on how far a real load has
  // come.
  screen->operation()->SetProgress(GetParam().progress);
  run.engine.Frame(kDt);  // the routine reads the progress once a frame
  EXPECT_FLOAT_EQ(bar->fillAmount(), GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(Progress, LoadingBar,
                         ::testing::Values(FillCase{0.0f, 0.0f}, FillCase{0.45f, 0.5f}, FillCase{0.9f, 1.0f},
                                           FillCase{0.95f, 1.0f}),
                         [](const auto& info) {
                           // Test names take no decimal point, so the progress becomes a whole
                           // percentage. The 0.5 rounds before the cast truncates: 0.45 gives
                           // Progress45 even if the product falls just below 45.
                           return "Progress" + std::to_string(static_cast<int>(info.param.progress * 100 + 0.5f));
                         });

class LevelSelectScene : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override { PlayerPrefs::Close(); }
};

struct UnlockCase {
  const char* name;
  int highestStored;  // 0: nothing stored
  int currentStored;  // 0: nothing stored
  bool levelTwoOpen;
};
void PrintTo(const UnlockCase& c, std::ostream* os) {
  *os << c.name << " (HighestLevel " << c.highestStored << ", CurrentLevel " << c.currentStored << ")";
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one in LevelSelectScene.
class LevelSelectUnlock : public LevelSelectScene, public ::testing::WithParamInterface<UnlockCase> {};

// The level select is the build's last scene; the levels are the scenes from index 2 up to it.
TEST_P(LevelSelectUnlock, ListsEveryLevelAndLocksThoseAboveTheHighestReached) {
  const UnlockCase& c = GetParam();
  // A zero in the table leaves the key out of the store altogether, which is not the same as
  // storing 0.
  if (c.highestStored) PlayerPrefs::SetInt(Constant::HighestLevel, c.highestStored);
  if (c.currentStored) PlayerPrefs::SetInt(Constant::CurrentLevel, c.currentStored);
  const int select = menutest::LevelSelectIndex();
  // With five scenes the select screen has index 4, which leaves two levels, at indices 2 and 3.
  const int levels = select - 2;
  GameRun run(select);
  run.Run(kDt);
  auto* one = run.Get<Button>("Level1Button");
  auto* two = run.Get<Button>("Level2Button");
  ASSERT_TRUE(one && two);
  // The last level's button exists and the one after it does not, which pins the end of the list
  // to the build and not to the stored numbers.
  EXPECT_NE(run.Object("Level" + std::to_string(levels) + "Button"), nullptr);
  EXPECT_EQ(run.Object("Level" + std::to_string(levels + 1) + "Button"), nullptr);
  EXPECT_TRUE(one->IsInteractable());
  EXPECT_EQ(two->IsInteractable(), c.levelTwoOpen);
  EXPECT_EQ(two->gameObject().GetComponentInChildren<Text>()->text(), c.levelTwoOpen ? "Level 2" : "Level 2 (locked)");

  // Press reports whether the button took the press, so a locked button has to answer false.
  EXPECT_EQ(run.Press("Level2Button"), c.levelTwoOpen);
  if (c.levelTwoOpen) {
    EXPECT_EQ(run.LoadingTarget(), 3);
  } else {
    EXPECT_EQ(run.LoadingTarget(), -1) << "a locked level opens nothing";
    // Pressing level 1 after the refused press shows that the screen still works and that the -1
    // came from the lock.
    ASSERT_TRUE(run.Press("Level1Button"));
    EXPECT_EQ(run.LoadingTarget(), 2);
  }
}

// The highest level decides when it is stored: 2 keeps level 2 open although the current level is
// back at 1. Without it the current level alone opens level 2. The value 40 lies beyond the build
// and must not add buttons.
INSTANTIATE_TEST_SUITE_P(Stored, LevelSelectUnlock,
                         ::testing::Values(UnlockCase{"FreshInstall", 0, 0, false},
                                           UnlockCase{"LevelTwoReachedThenWrappedToOne", 2, 1, true},
                                           UnlockCase{"StoreFromBeforeHighestLevel", 0, 2, true},
                                           UnlockCase{"FromABiggerBuild", 40, 40, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScreenSize {
  int width;
  int height;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class LevelSelectOnScreen : public LevelSelectScene, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  // The size is set before the test body builds its GameRun, so the scene is laid out for it from
  // the start. TearDown resets the screen for the tests that follow.
  void SetUp() override {
    LevelSelectScene::SetUp();
    Screen::SetSize(GetParam().width, GetParam().height);
  }
  void TearDown() override {
    Screen::Reset();
    LevelSelectScene::TearDown();
  }
};

// With every level open, each level's button lies wholly on the screen, a pointer at its middle
// presses that button and nothing else, and a tap on the last one opens the last level.
TEST_P(LevelSelectOnScreen, EveryLevelButtonTakesAPointerAtItsMiddle) {
  const int select = menutest::LevelSelectIndex();
  const int levels = select - 2;
  // Storing the number of levels as the highest reached unlocks the whole list.
  PlayerPrefs::SetInt(Constant::HighestLevel, levels);
  GameRun run(select);
  run.Run(kDt);
  Vector2 last{0.0f};
  for (int level = 1; level <= levels; ++level) {
    const std::string name = "Level" + std::to_string(level) + "Button";
    GameObject* button = run.Object(name);
    ASSERT_NE(button, nullptr) << name;
    const auto rect = UITree::ScreenRect(*button);
    ASSERT_TRUE(rect) << name;
    // Touching the edge is allowed: on a 640 wide screen a button may end at exactly 640.
    EXPECT_TRUE(rect->x >= 0 && rect->y >= 0 && rect->x + rect->width <= static_cast<float>(GetParam().width) &&
                rect->y + rect->height <= static_cast<float>(GetParam().height))
        << name << " at (" << rect->x << ", " << rect->y << ", " << rect->width << ", " << rect->height
        << ") is not wholly on the screen";
    // After the loop this still holds the middle of the last level's button, which the tap below
    // uses.
    last = {rect->x + rect->width / 2, rect->y + rect->height / 2};
    EXPECT_EQ(UITree::ButtonAt(run.engine, last), button->GetComponent<Button>()) << name << " at its middle";
  }
  auto* input = run.engine.GetSystem<InputSystem>();
  ASSERT_NE(input, nullptr);
  // Press and release are both queued before a single frame, at the same point, so that frame has
  // a complete tap to handle.
  input->FeedMouseButton(0, true, last.x, last.y);
  input->FeedMouseButton(0, false, last.x, last.y);
  run.engine.Frame(kDt);
  EXPECT_EQ(run.LoadingTarget(), levels + 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelSelectOnScreen, ::testing::Values(ScreenSize{1280, 720}, ScreenSize{640, 360}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(LevelSelectScene, BackGoesToTheMainMenu) {
  GameRun run(menutest::LevelSelectIndex());
  run.Run(kDt);
  ASSERT_TRUE(run.Press("BackButton"));
  EXPECT_EQ(run.RunUntilSceneChanges(0.5f), 1);
}

}  // namespace
