// The rule that picks what is drawn see-through: what stands between the camera and its focus
// (a figure and the open ground around it), and nothing else.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFocus.h"
#include "platform/render/SeeThrough.h"

using namespace platform;

namespace {

// The level camera's pose: 12 m up and 10 m back from the player, looking at him.
class SeeThroughRule : public testing::Test {
 protected:
  void SetUp() override {
    // The camera looks at height 0.9, half of the focus's 1.8 m, so the view is centred on the
    // player's middle. The player is given no position and every case in the table is laid out
    // around the origin, so moving either object means working the table out again.
    GameObject& eye = engine.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 12, -10});
    eye.transform().LookAt({0, 0.9f, 0});
    camera = &eye.AddComponent<Camera>();
    camera->fieldOfView = 55;
    player = &engine.CreateObject("Player");
    auto& focus = player->AddComponent<CameraFocus>();
    focus.radius = 2.5f;
    focus.height = 1.8f;
  }
  static Matrix4 Place(const Vector3& centre, const Vector3& size, float yaw = 0) {
    // Read from right to left: the box is scaled first, then turned, then moved. The size is
    // therefore measured along the box's own axes and the yaw turns it about its own centre.
    return glm::translate(Matrix4(1.0f), centre) * glm::mat4_cast(Quat::Euler(0, yaw, 0)) *
           glm::scale(Matrix4(1.0f), size);
  }
  bool Hides(const Vector3& centre, const Vector3& size, float yaw = 0) const {
    // A new rule for each question keeps a box excluded in one case from affecting the next.
    // Exclude comes before Hides and gets the same box.
    SeeThrough rule(*camera);
    const Matrix4 model = Place(centre, size, yaw);
    // The corners at plus and minus 0.5 make a unit cube, so a size is a full extent: {6, 4, 5} at
    // {0, 2, -4} reaches from y 0 to 4 and from z -6.5 to -1.5.
    rule.Exclude(Vector3(-0.5f), Vector3(0.5f), model);
    return rule.Hides(Vector3(-0.5f), Vector3(0.5f), model);
  }

  Engine engine;
  Camera* camera = nullptr;
  GameObject* player = nullptr;
};

TEST_F(SeeThroughRule, PicksWhatStandsBetweenTheCameraAndThePlayerOrTheGroundAroundHim) {
  struct Case {
    const char* what;
    Vector3 centre;
    Vector3 size;
    float yaw;
    bool hides;
  };
  // The sight line to the player's middle drops 1.11 m per metre of z. At z -1.5, the near side of
  // the first house, it is 2.57 m high and under the 4 m roof. It clears the 2.2 m garden wall at
  // 4.45 m, but the line to the ground 2.5 m before him passes z -3.2 at only 1.12 m, so the wall
  // counts through the ground.
  const Case cases[] = {
      {"a house in front of him", {0, 2, -4}, {6, 4, 5}, 0, true},
      {"a house turned 45 degrees in front of him", {1, 2, -5}, {6, 4, 5}, 45, true},
      {"a garden wall in front of the ground before him", {0, 1.1f, -3.2f}, {10, 2.2f, 0.3f}, 0, true},
      {"a house behind him", {0, 2, 5}, {6, 4, 5}, 0, false},
      {"the house he stands in front of", {0, 2, 3.2f}, {6, 4, 5}, 0, false},
      {"a kerb in front of him", {0, 0.1f, -2}, {8, 0.2f, 0.3f}, 0, false},
      {"a house far off to the side", {16, 2, -4}, {6, 4, 5}, 0, false},
      {"a lamp post just in front of him", {0.3f, 2, -0.8f}, {0.15f, 4, 0.15f}, 0, true},
      {"a low hedge just in front of him", {0, 0.35f, -0.6f}, {4, 0.7f, 0.4f}, 0, true},
      {"a house under the camera, off the view of him", {0, 2, -14}, {6, 4, 2}, 0, false},
      {"something above and behind the camera", {0, 16, -14}, {4, 2, 4}, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Hides(c.centre, c.size, c.yaw), c.hides) << c.what;
}

TEST_F(SeeThroughRule, TheFocusKeepsItsOwnPartsAndWithoutAFocusNothingIsPicked) {
  GameObject& arrow = engine.CreateObject("Arrow");
  arrow.transform().SetParent(&player->transform());
  GameObject& other = engine.CreateObject("Other");
  {
    const SeeThrough rule(*camera);
    EXPECT_TRUE(rule.IsFocusPart(player->transform()));
    EXPECT_TRUE(rule.IsFocusPart(arrow.transform()));
    EXPECT_FALSE(rule.IsFocusPart(other.transform()));
  }
  // The object is switched off, not the focus component, and the rule is built afterwards so that
  // it meets the scene without an active focus.
  player->SetActive(false);
  const SeeThrough rule(*camera);
  EXPECT_TRUE(rule.empty());
  // This is the first house of the table, which is picked while the player is active, so only the
  // lost focus can change the answer.
  EXPECT_FALSE(Hides({0, 2, -4}, {6, 4, 5})) << "a house in front of nobody";
}

}  // namespace
