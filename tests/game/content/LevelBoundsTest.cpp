/*
 * Steers the player through the shipped levels and checks after each driven frame that he is still
 * over the ground collider and not below its top. The test parameters pair a level's build index
 * with one of eight stick directions, so each case loads its level into a fresh engine. A case
 * runs in one pass: find player and ground, hold the stick, walk, tap sprint, then sprint on from
 * where the walk ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameSystems.h"
#include "game/player/vThirdPersonController.h"
#include "game/player/vThirdPersonInput.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneSystem.h"
#include "platform/system/Application.h"
#include "platform/ui/Joystick.h"
#include "tests/game/content/ShippedContent.h"

using namespace platform;

namespace {

// Every level of the build, as the game ships it: held in one direction, first walking and
// then sprinting, the player stays inside the level and on its ground. A level's ground is
// its object named "Ground"; its collider's extent is the level's.
constexpr float kDt = 1.0f / 30.0f;
// Applies to each pace separately: at 1/30 s a frame, about 450 frames walking and as many
// sprinting.
constexpr float kHoldSeconds = 15.0f;
constexpr float kBelowGround = 0.03f;

struct Walk {
  int buildIndex;
  std::string scene;
  int direction;  // eighths of a turn from straight up the stick
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of Walk.
void PrintTo(const Walk& w, std::ostream* os) {
  *os << w.scene << " (build index " << w.buildIndex << "), direction " << w.direction;
}

// Runs while the cases are being registered, before any SetUp; shipped::Build sets the asset root
// itself, and throws if the list does not load.
std::vector<Walk> Walks() {
  const BuildList list = shipped::Build();
  std::vector<Walk> out;
  // 0 start-up, 1 main menu, the levels, and last the scene the menu's Play opens.
  for (int i = 2; i <= list.count() - 2; ++i)
    for (int d = 0; d < 8; ++d) out.push_back({i, list.at(i).name, d});
  return out;
}

class LevelBounds : public testing::TestWithParam<Walk> {
 protected:
  void SetUp() override { shipped::SetUpHeadless(); }
  void TearDown() override {
    // The engine goes first, while the preference store it was started with is still open.
    engine_.reset();
    shipped::TearDownHeadless();
  }

  Engine& StartEngine() {
    engine_ = shipped::StartEngine();
    input_ = engine_->GetSystem<InputSystem>();
    return *engine_;
  }

  std::unique_ptr<Engine> engine_;
  InputSystem* input_ = nullptr;
};

TEST_P(LevelBounds, HoldingOneDirectionKeepsThePlayerInsideAndOnTheGround) {
  const Walk& w = GetParam();
  Engine& engine = StartEngine();
  ASSERT_TRUE(engine.GetSystem<SceneSystem>()->LoadNow(w.buildIndex));

  GameObject* player = nullptr;
  const Collider* ground = nullptr;
  for (GameObject* o : engine.AllObjects()) {
    if (o->tag() == "Player" && !player) player = o;
    // A "Ground" without a collider leaves the pointer null, so the search goes on to the next
    // object of that name.
    if (o->name() == "Ground" && !ground) ground = o->GetComponent<Collider>();
  }
  ASSERT_NE(player, nullptr) << w.scene << " has no object tagged Player";
  ASSERT_NE(ground, nullptr) << w.scene << " has no object named Ground with a collider";
  auto* controls = player->GetComponent<vThirdPersonInput>();
  ASSERT_NE(controls, nullptr) << "the player has no controls";
  Joystick* stick = controls->joystick.get();
  ASSERT_NE(stick, nullptr) << "the player's controls have no joystick";

  const Bounds area = ground->bounds();
  const float top = area.max().y;
  // Returns the verdict as well as reporting it, so the loops stop at the first bad frame instead
  // of repeating the failure.
  const auto check = [&](const char* pace, float t) {
    const Vector3 p = player->transform().position();
    const bool inside = p.x >= area.min().x && p.x <= area.max().x && p.z >= area.min().z && p.z <= area.max().z;
    const bool above = p.y >= top - kBelowGround;
    EXPECT_TRUE(inside && above) << pace << " " << t << " s: the player at (" << p.x << ", " << p.y << ", " << p.z
                                 << ") left the ground spanning x " << area.min().x << ".." << area.max().x << ", z "
                                 << area.min().z << ".." << area.max().z << ", top " << top;
    return inside && above;
  };

  // Clockwise from straight up: direction 2 gives a quarter turn, so the stick is at (1, 0), and
  // direction 3 gives about (0.71, -0.71).
  const float angle = static_cast<float>(w.direction) * 0.25f * Mathf::PI;
  engine.Frame(kDt);
  stick->SetValue(Vector2(std::sin(angle), std::cos(angle)));
  bool ok = true;
  for (float t = 0; ok && t < kHoldSeconds; t += kDt) {
    engine.Frame(kDt);
    ok = check("walking", t);
  }
  // The key is down for a single frame while the stick stays held; the sprint has to persist after
  // the release.
  input_->FeedKey(controls->sprintInput, true);
  engine.Frame(kDt);
  input_->FeedKey(controls->sprintInput, false);
  auto* motor = player->GetComponent<vThirdPersonController>();
  ASSERT_NE(motor, nullptr);
  EXPECT_TRUE(motor->isSprinting()) << "the sprint key took";
  for (float t = 0; ok && t < kHoldSeconds; t += kDt) {
    engine.Frame(kDt);
    ok = check("sprinting", t);
  }
}

std::string WalkName(const testing::TestParamInfo<Walk>& info) {
  // Indexed by direction, so the order must match the clockwise angle used in the test.
  static const char* const kNames[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  return info.param.scene + "_" + kNames[info.param.direction];
}

INSTANTIATE_TEST_SUITE_P(Build, LevelBounds, testing::ValuesIn(Walks()), WalkName);

}  // namespace
