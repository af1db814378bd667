// The rate prompt: when it opens on its own, the rate button, and what a star does.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/Constant.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/system/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/engagement/RateManager.h"
#include "services/engagement/RatePopUp.h"
#include "tests/services/remote/TraceRecorder.h"

using namespace platform;

namespace {

// Plays the rate prompt in a headless engine with preferences held in memory. Build puts together
// a popup and its manager, Step advances frames of a sixtieth of a second, and the tests then read
// the popup's active flag, the stars and the stored preferences. NewRun replaces the engine but
// leaves the preferences, so one test can go through several starts of the game. Build must follow
// NewRun, because the fixture's raw pointers refer to objects of the engine that was just dropped.
constexpr float kDt = 1.0f / 60.0f;
const std::string kRateLink = "https://play.google.com/store/apps/details?id=com.test.doorstep&hl=en";

class Rate : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetHeadless(true);
    PlayerPrefs::OpenInMemory();
  }
  void TearDown() override {
    engine_.reset();
    PlayerPrefs::Close();
  }

  /// A popup of five stars, placed inactive, and a manager for it; the menu's has a rate button.
  RateManager& Build(bool mainMenu) {
    popupObject = &engine_->CreateObject("RatePopUp", nullptr, false);
    popup = &popupObject->AddComponent<RatePopUp>();
    for (int i = 1; i <= 5; ++i) {
      GameObject& star = engine_->CreateObject("Star" + std::to_string(i), popupObject);
      popup->starImage.push_back(&star.AddComponent<Image>());
      // The button sits on the same object as the star's image; StarPressable relies on that when
      // it goes from the image to its object and on to the button.
      star.AddComponent<Button>();
    }
    GameObject& menu = engine_->CreateObject(mainMenu ? "Canvas" : "LevelCanvas", nullptr, false);
    RateManager& manager = menu.AddComponent<RateManager>();
    manager.isMainMenu = mainMenu;
    manager.ratePopUp = popupObject;
    if (mainMenu) {
      rateButton = &engine_->CreateObject("RateButton").AddComponent<Button>();
      manager.rateButtom = rateButton;
    }
    // Activation comes last, so whatever the manager runs on becoming active finds its popup, its
    // button and the menu flag already set.
    menu.SetActive(true);
    return manager;
  }
  // Stars count from 1 and the vector from 0, so star 3 is starImage[2]. n must be 1 to 5.
  Image& Star(int n) { return *popup->starImage[static_cast<std::size_t>(n - 1)].get(); }
  bool StarChosen(int n) { return Star(n).color == popup->starColor; }
  bool StarPressable(int n) { return Star(n).gameObject().GetComponent<Button>()->interactable; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Frame(kDt);
  }
  bool PopupOpen() const { return popupObject->activeSelf(); }
  // Resetting first destroys the old engine before the next is constructed; the assignment alone
  // would have both alive for a moment.
  void NewRun() {
    engine_.reset();
    engine_ = std::make_unique<Engine>();
  }

  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  GameObject* popupObject = nullptr;
  RatePopUp* popup = nullptr;
  Button* rateButton = nullptr;
};

TEST_F(Rate, TheMenuOpensThePopupFromItsThirdStartWhileUnratedWithALink) {
  struct Case {
    const char* what;
    std::string link;
    int rated;
    std::vector<bool> opens;  // on starts 1, 2, 3, 4
  };
  const std::vector<Case> cases = {
      {"unrated with a link", kRateLink, 0, {false, false, true, true}},
      {"rated", kRateLink, 1, {false, false, false, false}},
      {"without a link", "", 0, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetString(Constant::RateURL, c.link);
    PlayerPrefs::SetInt(Constant::IsRated, c.rated);
    for (std::size_t start = 0; start < c.opens.size(); ++start) {
      // The preferences carry the start count from one pass to the next; reopening them per case
      // is what sets it back to zero.
      NewRun();
      Build(true);
      Step();
      EXPECT_EQ(PopupOpen(), c.opens[start]) << "start " << start + 1;
      EXPECT_EQ(PlayerPrefs::GetInt(Constant::GameStartCount, 0), static_cast<int>(start) + 1);
    }
  }
}

TEST_F(Rate, ALevelOpensThePopupOnEveryThirdLevel) {
  // Level, rated, whether the popup opens, and the log line expected. The number logged is the
  // level modulo 3: 4 gives 1, 5 gives 2, 6 gives 0. The last row logs 0 and still stays closed,
  // because it is rated.
  const std::vector<std::tuple<int, int, bool, const char*>> cases = {
      {3, 0, true, "currentLevel 0"}, {4, 0, false, "currentLevel 1"}, {5, 0, false, "currentLevel 2"},
      {6, 0, true, "currentLevel 0"}, {6, 1, false, "currentLevel 0"},
  };
  PlayerPrefs::SetString(Constant::RateURL, kRateLink);
  for (const auto& [level, rated, opens, line] : cases) {
    SCOPED_TRACE("level " + std::to_string(level) + (rated ? ", rated" : ""));
    NewRun();
    PlayerPrefs::SetInt(Constant::IsRated, rated);
    GameManager& gm = engine_->CreateObject("GameManager", nullptr, false).AddComponent<GameManager>();
    gm.currentLevel = level;
    GameManager::GM = &gm;
    LogCapture log;
    Build(false);
    Step();
    EXPECT_EQ(PopupOpen(), opens);
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::GameStartCount, 0), 0) << "only the menu counts its starts";
    // GM is static and outlives the engine, so it is cleared before the next NewRun or TearDown
    // destroys the manager it points to.
    GameManager::GM = nullptr;
  }
}

TEST_F(Rate, TheRateButtonWaitsForALinkAndOpensThePopupEvenWhenRated) {
  PlayerPrefs::SetInt(Constant::IsRated, 1);
  RateManager& manager = Build(true);
  Step();
  EXPECT_FALSE(rateButton->interactable);
  // Calling the method directly bypasses the disabled button, so this checks the method's own test
  // for a link.
  manager.RatePopUpButton();
  EXPECT_FALSE(PopupOpen()) << "no link: the button's method opens nothing either";
  engine_->RunSeconds(1.2f, kDt);
  EXPECT_FALSE(rateButton->interactable);
  PlayerPrefs::SetString(Constant::RateURL, kRateLink);
  engine_->RunSeconds(0.5f + kDt, kDt);
  EXPECT_TRUE(rateButton->interactable) << "within half a second of the link";
  manager.RatePopUpButton();
  EXPECT_TRUE(PopupOpen());
}

TEST_F(Rate, AStarColoursTheStarsUpToItAndHalfASecondLaterOpensTheStore) {
  PlayerPrefs::SetString(Constant::RateURL, kRateLink);
  RateManager& manager = Build(true);
  Step();
  TraceRecorder trace;
  manager.RatePopUpButton();
  ASSERT_TRUE(PopupOpen());
  popup->RateUs(3);
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(StarChosen(n), n <= 3) << n;
    EXPECT_EQ(StarPressable(n), n > 3) << n;
  }
  EXPECT_EQ(PlayerPrefs::GetInt(Constant::IsRated, 0), 1) << "at once";
  // Stops two frames short of the delay; the three frames run below then end one frame past it,
  // which pins the moment from both sides.
  engine_->RunSeconds(RatePopUp::storeDelay - 2 * kDt, kDt);
  EXPECT_TRUE(PopupOpen());
  EXPECT_TRUE(trace.Events("url").empty());
  engine_->RunSeconds(3 * kDt, kDt);
  EXPECT_FALSE(PopupOpen());
  ASSERT_EQ(trace.Events("url").size(), 1u);
  EXPECT_EQ(trace.Events("url")[0]["url"], kRateLink);

  // Opened again, every star is white and pressable.
  manager.RatePopUpButton();
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(Star(n).color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(StarPressable(n));
  }
}

TEST_F(Rate, RatingsOutsideTheStarsColourAllOrNone) {
  PlayerPrefs::SetString(Constant::RateURL, kRateLink);
  for (const auto& [rating, chosen] : std::vector<std::pair<int, int>>{{9, 5}, {5, 5}, {1, 1}, {0, 0}, {-2, 0}}) {
    SCOPED_TRACE(rating);
    NewRun();
    // NewRun keeps the preferences, so without this the check for 1 below would pass on the value
    // left by the previous rating.
    PlayerPrefs::SetInt(Constant::IsRated, 0);
    RateManager& manager = Build(true);
    Step();
    TraceRecorder trace;
    // From the third row on the popup has already opened by itself, since the start count carries
    // over and the row is unrated. The press must work on an open popup too.
    manager.RatePopUpButton();
    popup->RateUs(rating);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(StarChosen(n), n <= chosen) << n;
    EXPECT_EQ(PlayerPrefs::GetInt(Constant::IsRated, 0), 1);
    engine_->RunSeconds(RatePopUp::storeDelay + kDt, kDt);
    EXPECT_EQ(trace.Events("url").size(), 1u) << "every rating leads to the store";
  }
}

}  // namespace
