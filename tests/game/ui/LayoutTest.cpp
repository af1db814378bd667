/*
 * Shows each of the game's screens on a small and a notched display and checks that buttons and
 * enabled texts lie in the safe area and that text is large enough to read. SetUp sets the global
 * Screen and opens in-memory preferences before Show starts a GameRun, since the run lays itself
 * out and chooses its content from them. Show brings up the requested screen, and the test then
 * walks the elements that UITree::Collect reports with their pixel rectangles and scales.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "game/ui/CanvasManager.h"
#include "game/ui/PausePopUp.h"
#include "game/ui/LevelFailed.h"
#include "game/ui/LevelCompleted.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Templates.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITree.h"
#include "services/ads/ConscentPopup.h"
#include "tests/game/ui/GameRun.h"

using namespace platform;
using menutest::GameRun;
using menutest::kDt;

namespace {

constexpr float kMinTextPixels = 12.0f;

struct Device {
  const char* name;
  int width;
  int height;
  // Origin and size, not two corners: {110, 0, 2240, 1080} spans x from 110 to 2350 and leaves 50
  // pixels free on the right.
  Rect safeArea;
};
void PrintTo(const Device& d, std::ostream* os) {
  *os << d.name << " " << d.width << "x" << d.height << " safe area (" << d.safeArea.x << ", " << d.safeArea.y << ", "
      << d.safeArea.width << ", " << d.safeArea.height << ")";
}
// A small landscape screen, and a tall phone on its side with a camera notch on the left and a
// rounded-corner margin on the right.
const Device kDevices[] = {
    {"Small640x360", 640, 360, {0, 0, 640, 360}},
    {"Notched2400x1080", 2400, 1080, {110, 0, 2240, 1080}},
};

// Named with an underscore because a plain Screen would hide platform::Screen inside this
// namespace.
enum class Screen_ { ConsentPopup, Splash, MainMenu, LevelSelect, Loading, Hud, LevelCompleted, LevelFailed, Pause };
const char* Name(Screen_ s) {
  switch (s) {
    case Screen_::ConsentPopup: return "ConsentPopup";
    case Screen_::Splash: return "Splash";
    case Screen_::MainMenu: return "MainMenu";
    case Screen_::LevelSelect: return "LevelSelect";
    case Screen_::Loading: return "Loading";
    case Screen_::Hud: return "Hud";
    case Screen_::LevelCompleted: return "LevelCompleted";
    case Screen_::LevelFailed: return "LevelFailed";
    case Screen_::Pause: return "Pause";
  }
  // Reached only by a value outside the enumerators. With no default label in the switch,
  // compilers can warn when a new screen lacks a name.
  return "?";
}
void PrintTo(Screen_ s, std::ostream* os) { *os << Name(s); }

class Layout : public ::testing::TestWithParam<std::tuple<Device, Screen_>> {
 protected:
  void SetUp() override {
    // Must be open before Show, which writes the consent flag ahead of creating a run.
    PlayerPrefs::OpenInMemory();
    const Device& d = std::get<0>(GetParam());
    Screen::SetSize(d.width, d.height);
    Screen::SetSafeArea(d.safeArea);
  }
  // The run is a local of the test body, so its engine is already gone when the screen and
  // preferences are reset.
  void TearDown() override {
    Screen::Reset();
    PlayerPrefs::Close();
  }

  /// Builds the screen as a player sees it.
  std::unique_ptr<GameRun> Show(Screen_ s) {
    std::unique_ptr<GameRun> run;
    switch (s) {
      case Screen_::ConsentPopup:
        run = std::make_unique<GameRun>(0);
        // Two frames beyond the delay, so that rounding to whole frames cannot stop short of the
        // button.
        run->Run(ConscentPopup::acceptDelay + 2 * kDt);  // with its accept button
        break;
      case Screen_::Splash:
        // Scene 0 serves both this case and the popup; the stored consent has to be there before
        // the scene loads to get past the popup.
        PlayerPrefs::SetInt(ConscentPopup::ConsentKey, 1);
        run = std::make_unique<GameRun>(0);
        run->Run(kDt);
        break;
      case Screen_::MainMenu:
        run = std::make_unique<GameRun>(1);
        run->Run(kDt);
        break;
      case Screen_::LevelSelect:
        // Looked up from the build list, so the case follows when levels are added or removed.
        run = std::make_unique<GameRun>(menutest::LevelSelectIndex());
        run->Run(kDt);
        break;
      case Screen_::Loading:
        run = std::make_unique<GameRun>(1);
        run->Run(kDt);
        // No frame follows, so the loading screen is measured as it was instantiated, with the
        // main menu's scene still loaded.
        Templates::Instantiate("Loading");
        break;
      // The HUD and the three popups share level scene 2. For the HUD shown stays null, so nothing
      // is switched.
      default: {
        run = std::make_unique<GameRun>(2);
        run->Run(kDt);
        CanvasManager* cm = CanvasManager::CM.get();
        if (!cm) break;
        // The popups are different classes, so each branch is cast to Behaviour to give the
        // conditional one common type.
        Behaviour* shown = s == Screen_::LevelCompleted ? static_cast<Behaviour*>(cm->levelCompleted.get())
                           : s == Screen_::LevelFailed  ? static_cast<Behaviour*>(cm->levelFailed.get())
                           : s == Screen_::Pause        ? static_cast<Behaviour*>(cm->pausePopUp.get())
                                                        : nullptr;
        GameObject* popup = shown ? &shown->gameObject() : nullptr;
        if (popup) {
          // Activated directly instead of by playing to a win or a loss, and the HUD is switched
          // off so the popup is checked without it.
          popup->SetActive(true);
          if (cm->HUD) cm->HUD->SetActive(false);
        }
        break;
      }
    }
    return run;
  }
};

bool Inside(const Rect& r, const Rect& area) {
  // With an area starting at x = 110, a left edge at 109.6 still passes and one at 109.4 fails.
  constexpr float slack = 0.5f;  // rounding of anchors to pixels
  return r.x >= area.x - slack && r.y >= area.y - slack && r.x + r.width <= area.x + area.width + slack &&
         r.y + r.height <= area.y + area.height + slack;
}

TEST_P(Layout, ButtonsAndTextsLieInTheSafeAreaAndTextIsReadable) {
  auto run = Show(std::get<1>(GetParam()));
  ASSERT_TRUE(run);
  const Rect area = Screen::safeArea();
  int checked = 0;
  for (const UIElement& e : UITree::Collect(run->engine)) {
    const Text* text = e.object->GetComponent<Text>();
    const bool isButton = e.object->GetComponent<Button>() != nullptr;
    // A button counts even without a text of its own, while a disabled text on a plain object is
    // skipped.
    if (!(text && text->enabled()) && !isButton) continue;
    ++checked;
    EXPECT_TRUE(Inside(e.rect, area)) << e.object->name() << " at (" << e.rect.x << ", " << e.rect.y << ", "
                                      << e.rect.width << ", " << e.rect.height << ") is outside the safe area";
    if (text && text->enabled()) {
      // Font size is in canvas units and the element's scale turns it into screen pixels: size 24
      // at scale 0.5 is 12 pixels and just passes.
      const float pixels = static_cast<float>(text->fontSize) * e.scale.y;
      EXPECT_GE(pixels, kMinTextPixels) << e.object->name() << " \"" << text->text() << "\" is drawn " << pixels
                                        << " px high";
    }
  }
  // Without this, a screen that failed to appear would pass with an empty loop.
  EXPECT_GT(checked, 0) << "the screen shows something to check";
}

// 2 devices by 9 screens make 18 cases, named like "Small640x360_Hud". A new Screen_ value must be
// added to this list to be tested.
INSTANTIATE_TEST_SUITE_P(
    Screens, Layout,
    ::testing::Combine(::testing::ValuesIn(kDevices),
                       ::testing::Values(Screen_::ConsentPopup, Screen_::Splash, Screen_::MainMenu,
                                         Screen_::LevelSelect, Screen_::Loading, Screen_::Hud, Screen_::LevelCompleted,
                                         Screen_::LevelFailed, Screen_::Pause)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param)); });

}  // namespace
