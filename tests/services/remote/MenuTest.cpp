// The real start-up and menu with the maker's files answered by a scripted transport: the banner
// that comes with the remote settings leaves every menu button pressable at its middle.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameSystems.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/net/ScriptedTransport.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneSystem.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/system/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UITree.h"
#include "services/ads/AdsManager.h"
#include "tests/services/remote/RemoteFixture.h"

using namespace platform;

namespace {

// content/remote as its server would send it, at the placeholder host the settings name.
std::unique_ptr<ScriptedTransport> RemoteFiles() {
  auto net = std::make_unique<ScriptedTransport>();
  const std::string host = "https://remote.doorstep.example";
  auto served = [&](const std::string& path) {
    std::string text = remotetest::ReadFile(DOORSTEP_SOURCE_DIR "/content/remote/" + path);
    // The 8 is the length of "{server}". Each pass searches again from the start of the text,
    // which ends because the host put in holds no such marker itself.
    for (std::size_t at; (at = text.find("{server}")) != std::string::npos;) text.replace(at, 8, host);
    return text;
  };
  // The icons go through the same replacement as the text files, which leaves their bytes alone
  // unless they hold the marker.
  for (const char* path : {"wp-content/appsremotesettings/Doorstep.txt", "wp-content/creatives/DoorstepFamily.txt",
                           "wp-content/AppsList.txt", "icons/sister-game.png", "icons/other-game.png"})
    net->Set(host + "/" + path, {.status = 200, .body = served(path)});
  return net;
}

class MenuWithBanner : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    Application::SetHeadless(true);
    Application::SetPersistentDataPath(data_.path());
    PlayerPrefs::OpenInMemory();
    // Stored before the game systems are installed, so start-up already finds the value set.
    PlayerPrefs::SetInt("ConsentPopUp", 1);
    Screen::SetSize(GetParam().first, GetParam().second);
    Assets::SetRoot(DOORSTEP_SOURCE_DIR "/content");
    // The cache belongs to the process, not to engine_, so it would otherwise carry over from one
    // screen size to the next.
    SceneLoader::ClearTemplateCache();
  }
  void TearDown() override {
    // The engine goes first, so whatever is destroyed with it still finds the store open and the
    // data path set.
    engine_.reset();
    Screen::Reset();
    PlayerPrefs::Close();
    Application::SetPersistentDataPath("");
  }

  // Declared before engine_, so the folder is also destroyed after it.
  TempFolder data_{"doorstep-menu"};
  // Built with the fixture, before SetUp has set the screen size, the store and the folders. The
  // systems that need those are installed in the test body.
  std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
};

TEST_P(MenuWithBanner, EveryMenuButtonTakesAPointerAtItsMiddle) {
  std::string error;
  auto build = BuildList::Load(BuildList::DefaultPath(), error);
  ASSERT_TRUE(build) << error;
  ASSERT_TRUE(app::InstallGameSystems(*engine_, {.buildList = std::move(*build), .transport = RemoteFiles()}, error))
      << error;
  auto* scenes = engine_->GetSystem<SceneSystem>();
  ASSERT_TRUE(scenes->LoadNow(0));
  // The splash opens the menu; the banner asked for there loads a second later.
  engine_->RunSeconds(5, 1.0f / 60);
  // Without this check a splash that never moved on would have its own elements tested in place of
  // the menu's.
  ASSERT_EQ(scenes->activeSceneBuildIndex(), 1);
  ASSERT_TRUE(AdsManager::AdsM);

  // Stays all zero when no element is named "AdBanner", which the width check after the loop turns
  // into a failure.
  Rect banner{};
  std::vector<Button*> buttons;
  for (const UIElement& e : UITree::Collect(*engine_)) {
    if (e.object->name() == "AdBanner") banner = e.rect;
    // Buttons on the ad overlay's own sorting order are left out, as they belong to the ads and
    // not to the menu. The canvas is tested before its order is read.
    if (auto* b = e.object->GetComponent<Button>();
        b && b->isActiveAndEnabled() && e.canvas && e.canvas->sortingOrder != AdOverlay::kSortingOrder)
      buttons.push_back(b);
  }
  ASSERT_GT(banner.width, 0.0f) << "the banner is up";
  // The loop further down passes for whatever buttons were collected, even none, so the expected
  // ones are named here first.
  for (const char* name : {"ReadyButton", "PlayButton", "FacebookButton", "PrivacyButton", "MoreGamesButton",
                           "NewGameButton", "RateButton", "SoundButton", "PromotionButton"})
    EXPECT_NE(std::find_if(buttons.begin(), buttons.end(), [&](Button* b) { return b->gameObject().name() == name; }),
              buttons.end())
        << name << " is on screen";
  for (Button* button : buttons) {
    const auto rect = UITree::ScreenRect(button->gameObject());
    ASSERT_TRUE(rect);
    const Vector2 middle{rect->x + rect->width / 2, rect->y + rect->height / 2};
    const auto hit = UITree::Raycast(*engine_, middle);
    ASSERT_TRUE(hit) << button->gameObject().name();
    // Pointers are compared, so another button lying on top fails just like an object without a
    // button.
    EXPECT_EQ(hit->button, button) << button->gameObject().name() << " at its middle reaches "
                                   << (hit->object ? hit->object->name() : "nothing");
    // Two rectangles overlap when each starts before the other ends, on both axes. The comparisons
    // are strict: a button starting at y 50 may touch a banner that covers y 0 to 50.
    EXPECT_FALSE(rect->y < banner.y + banner.height && rect->y + rect->height > banner.y &&
                 rect->x < banner.x + banner.width && rect->x + rect->width > banner.x)
        << button->gameObject().name() << " lies under the banner";
  }
}

// Both sizes are 16:9, the second half the first in each direction.
INSTANTIATE_TEST_SUITE_P(Screens, MenuWithBanner, ::testing::Values(std::pair{1280, 720}, std::pair{640, 360}),
                         [](const auto& info) {
                           // Gives test names such as "1280x720", as the framework takes letters,
                           // digits and underscores there but no other signs.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
