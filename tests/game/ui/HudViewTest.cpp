// The HUD over the levels as they ship: no bell marker hides under the Sneak button on a small
// screen, and every text keeps its contrast whatever the level shows behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/interaction/BellRing.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/LevelProgress.h"
#include "game/ui/MarkerClearance.h"
#include "game/ui/MassageBox.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UITree.h"
#include "tests/game/content/ShippedContent.h"
#include "tests/game/ui/GameRun.h"

using namespace platform;
using menutest::GameRun;

namespace hudview {

struct Play {
  const char* name;
  int scene;
  const char* input;  // a replay under tests/replays, or the autopilot when empty
  float seconds;
};
void PrintTo(const Play& p, std::ostream* os) { *os << p.name; }

// Level 8 at 640x360, as the autopilot plays it and as its winning replay does.
const Play kPlays[] = {
    {"Level8Autopilot", 9, "", 90.0f},
    {"Level8Win", 9, "scene9-win.jsonl", 90.0f},
};

class Hud : public testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override {
    run.reset();
    Screen::Reset();
    PlayerPrefs::Close();
  }
  std::unique_ptr<GameRun> run;
};

// A marker under a control is drawn over by it; while one is there the control gives way, drawn
// at most this strongly.
constexpr float kGivenWay = 0.35f;
TEST_F(Hud, NoBellMarkerHidesUnderTheSneakButtonOnASmallScreen) {
  Screen::SetSize(640, 360);
  int under = 0;
  for (const Play& p : kPlays) {
    app::GameSystemsOptions options;
    if (*p.input)
      options.inputFile = std::string(DOORSTEP_SOURCE_DIR "/tests/replays/") + p.input;
    else
      options.autopilot = true;
    run.reset();  // one engine at a time
    run = std::make_unique<GameRun>(p.scene, DOORSTEP_SOURCE_DIR "/content", std::move(options));
    std::vector<GameObject*> markers;
    for (const BellRing* bell : run->engine.FindObjectsOfType<BellRing>(true))
      if (bell->patticleEffect) markers.push_back(bell->patticleEffect.get());
    ASSERT_FALSE(markers.empty());
    const std::vector<MarkerClearance*> controls = run->engine.FindObjectsOfType<MarkerClearance>(true);
    GameObject* sneak = run->Object("SneakButton");
    ASSERT_NE(sneak, nullptr);
    ASSERT_TRUE(std::any_of(controls.begin(), controls.end(), [&](auto* c) { return &c->gameObject() == sneak; }))
        << "the Sneak button gives way to markers";
    for (float t = 0; t < p.seconds; t += menutest::kDt) {
      run->engine.Frame(menutest::kDt);
      const Camera* camera = Camera::main();
      if (!camera) continue;
      for (const MarkerClearance* control : controls) {
        const GameObject& o = control->gameObject();
        if (!o.activeInHierarchy()) continue;
        const Rect button = *UITree::ScreenRect(o);
        for (GameObject* marker : markers) {
          if (!marker->activeInHierarchy()) continue;
          const Vector3 v = camera->WorldToViewportPoint(marker->transform().position(), 640.0f / 360.0f);
          if (v.z <= 0 || !button.Contains(Vector2(v.x * 640.0f, v.y * 360.0f))) continue;
          under += &o == sneak;
          EXPECT_LE(CanvasGroup::StateAt(o).alpha, kGivenWay)
              << p.name << " at " << t << " s: the marker of " << marker->transform().root()->gameObject().name()
              << " lies under " << o.name() << ", drawn over it";
        }
      }
    }
  }
  EXPECT_GT(under, 0) << "in these plays a marker passes under the Sneak button, so the check has something to check";
}

// What lies behind a HUD text: its own plate, the images on it and on the objects above it that
// cover it, each as drawn (times its canvas groups), over the world. The world can be anything
// from black to white, so the text must stand out against both.
double Linear(float c) { return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const Color& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
Color Over(const Color& top, float alpha, const Color& below) {
  return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
          top.b * alpha + below.b * (1 - alpha), 1};
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

constexpr double kLeastContrast = 4.5;

using shipped::Level;
using shipped::LevelName;
using shipped::Levels;

class HudContrast : public testing::TestWithParam<Level> {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override {
    run.reset();
    PlayerPrefs::Close();
  }
  std::unique_ptr<GameRun> run;
};

TEST_P(HudContrast, EveryTextStandsOutFromWhatLiesBehindItOnAnyGround) {
  run = std::make_unique<GameRun>(GetParam().buildIndex);
  run->Run(menutest::kDt);
  CanvasManager* cm = CanvasManager::CM.get();
  ASSERT_TRUE(cm && cm->HUD);
  // Everything the HUD can show at once: the police bar, the ring button, both zoom icons, a
  // message; the heat bar's group at its dimmest.
  for (const char* name : {"PoliceBar", "RingBellButton", "ZoomPlusImage", "ZoomMinusImage", "MassageText"})
    if (GameObject* o = run->Object(name)) o->SetActive(true);
  if (cm->massageBox && cm->massageBox->massageText) cm->massageBox->massageText->SetText("Complete Your Objective");
  for (const LevelProgress* bar : run->engine.FindObjectsOfType<LevelProgress>(true))
    if (bar->canvasGroup) bar->canvasGroup->alpha = 0.5f;

  const auto elements = UITree::Collect(run->engine);
  auto element = [&](const GameObject& o) -> const UIElement* {
    for (const UIElement& e : elements)
      if (e.object == &o) return &e;
    return nullptr;
  };
  auto covers = [](const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
  };
  int checked = 0;
  for (const UIElement& e : elements) {
    const Text* text = e.object->GetComponent<Text>();
    if (!text || !text->isActiveAndEnabled() || text->text().empty() ||
        !e.object->transform().IsChildOf(cm->HUD->transform()))
      continue;
    // Layers from the bottom up: the images above it that cover it, its own, its plate.
    std::vector<std::pair<Color, float>> layers;
    std::vector<const GameObject*> chain;
    for (const Transform* t = &e.object->transform(); t; t = t->parent()) chain.insert(chain.begin(), &t->gameObject());
    for (const GameObject* o : chain) {
      const UIElement* oe = element(*o);
      if (!oe || !covers(oe->rect, e.rect)) continue;
      for (const Image* img : o->GetComponents<Image>())
        if (img->isActiveAndEnabled() && !img->sprite && img->type == Image::Type::Simple)
          layers.emplace_back(img->color, img->color.a * oe->alpha);
    }
    if (text->backing.a > 0) layers.emplace_back(text->backing, text->backing.a * e.alpha);
    double least = 1e9;
    bool sameSide = true;
    int side = 0;
    for (const Color& world : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}}) {
      Color behind = world;
      for (const auto& [c, a] : layers) behind = Over(c, a, behind);
      const Color shown = Over(text->color, text->color.a * e.alpha, behind);
      const double lt = Luminance(shown), lb = Luminance(behind);
      least = std::min(least, Contrast(lt, lb));
      const int s = lt > lb ? 1 : -1;
      sameSide = sameSide && (side == 0 || s == side);
      side = s;
    }
    ++checked;
    EXPECT_TRUE(sameSide && least >= kLeastContrast)
        << GetParam().scene << ": \"" << text->text() << "\" (" << e.object->name() << ") has contrast "
        << (sameSide ? least : 1.0) << ":1 against what lies behind it";
  }
  EXPECT_GE(checked, 8) << "the bell count, the bars, the message and the buttons' labels";
}

INSTANTIATE_TEST_SUITE_P(Levels, HudContrast, testing::ValuesIn(Levels()), LevelName);

}  // namespace hudview
