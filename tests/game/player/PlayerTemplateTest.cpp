/*
 * Builds the shipped "Player" template in a small engine and checks its parts, then checks the
 * animator controller's parameters and states. The first test steps physics before it looks at
 * grounding, while the second only queries the controller and steps no engine. Both run inside a
 * fixture that changes state shared by the whole process, the asset root and the template cache,
 * and puts the root back afterwards so later tests see their own content.
 */
#include <gtest/gtest.h>

#include "app/AllTypes.h"
#include "game/player/vAnimatorParameters.h"
#include "platform/core/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "tests/game/player/PlayerRig.h"

using namespace platform;

namespace {

class PlayerContent : public testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    // Read before SetRoot overwrites it, so TearDown has the value to restore.
    previousRoot_ = Assets::Root();
    Assets::SetRoot(std::string(DOORSTEP_SOURCE_DIR) + "/content");
    // Cleared once the root has changed: a template cached from another root would otherwise be
    // built instead of this one.
    SceneLoader::ClearTemplateCache();
  }
  void TearDown() override {
    Assets::SetRoot(previousRoot_);
    SceneLoader::ClearTemplateCache();
  }

 private:
  std::string previousRoot_;
};

TEST_F(PlayerContent, TemplateBuildsThePlayerAsTheLevelReachesIt) {
  Engine engine;
  engine.AddSystem(std::make_unique<PhysicsSystem>());
  engine.AddSystem(std::make_unique<AnimatorSystem>());
  GameObject& floor = engine.CreateObject("Floor");
  // The floor is 1 high and centred at -0.5, so its top is at y = 0, the height the player is
  // placed at.
  floor.transform().SetPosition(Vector3(0, -0.5f, 0));
  floor.AddComponent<BoxCollider>().size = Vector3(20, 1, 20);
  std::string error;
  auto plan = SceneLoader::PrepareText(R"({"objects": [{"template": "Player", "id": "player",
                                            "transform": {"position": [3, 0, 1]}}]})",
                                       "player scene", error);
  ASSERT_TRUE(plan) << error;
  std::vector<GameObject*> roots = plan->Build(engine);
  ASSERT_EQ(roots.size(), 1u);
  GameObject& player = *roots[0];
  EXPECT_EQ(player.tag(), "Player");
  auto* cc = player.GetComponent<vThirdPersonController>();
  ASSERT_NE(cc, nullptr);
  EXPECT_NE(player.GetComponent<vThirdPersonInput>(), nullptr);
  EXPECT_NE(player.GetComponent<Rigidbody>(), nullptr);
  EXPECT_NE(player.GetComponent<CapsuleCollider>(), nullptr);
  ASSERT_TRUE(cc->alertCircle);
  EXPECT_TRUE(cc->alertCircle->transform().IsChildOf(player.transform()));
  EXPECT_LT(cc->sneakySpeed.runningSpeed, cc->freeSpeed.runningSpeed) << "sneaking is slower";

  // Grounding is read only after physics and the controller have had frames to settle.
  engine.RunFrames(50, player_tests::kStep);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->groundDistance, 0.0f, 0.011f) << "the capsule stands on its origin";
  EXPECT_FALSE(cc->alertCircle->activeSelf()) << "hidden while standing";
}

TEST_F(PlayerContent, ControllerDefinesEveryParameterWithItsKindAndTheJumpStates) {
  using T = AnimatorParameterType;
  // Ids are paired with kinds because a parameter of the right name but the wrong kind must fail
  // too.
  const std::pair<int, T> expected[] = {
      {vAnimatorParameters::InputHorizontal, T::Float}, {vAnimatorParameters::InputVertical, T::Float},
      {vAnimatorParameters::InputMagnitude, T::Float},  {vAnimatorParameters::IsGrounded, T::Bool},
      {vAnimatorParameters::IsStrafing, T::Bool},       {vAnimatorParameters::IsSneakyWalk, T::Bool},
      {vAnimatorParameters::IsSprinting, T::Bool},      {vAnimatorParameters::GroundDistance, T::Float},
      {vAnimatorParameters::RingBell, T::Trigger},      {vAnimatorParameters::SadIdle, T::Trigger},
      {vAnimatorParameters::SillyDancing, T::Trigger}};
  auto controller = player_tests::PlayerController();
  for (const auto& [id, type] : expected) {
    const int index = controller->FindParameter(id);
    // A negative index means not found. The assert ends the test before that index reaches
    // parameters, and prints the id since there is no name to show.
    ASSERT_GE(index, 0) << id;
    EXPECT_EQ(controller->parameters[index].type, type) << controller->parameters[index].name;
  }
  // Index 0 is a valid state, hence at least 0 and not above it.
  EXPECT_GE(controller->FindState("Jump"), 0);
  EXPECT_GE(controller->FindState("JumpMove"), 0);
}

}  // namespace
