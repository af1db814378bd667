/*
 * Drives the template player into walls, other solid shapes, a movable crate and low edges, and
 * checks where it comes to rest. Each test creates its own TemplatePlayer, adds obstacles, sets
 * stick and pace with Hold, steps the engine for a fixed time and compares the position with
 * limits derived from kFace and kRadius. Several cases run at 3 frames per second, where a sprint
 * at 6 units per second covers 2 units between frames, more than the wall is deep, so tunnelling
 * would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/game/player/TemplatePlayer.h"

using namespace platform;
using player_tests::TemplatePlayer;
using Pace = TemplatePlayer::Pace;

namespace {

constexpr float kRadius = 0.3f;  // the template's capsule
constexpr float kFace = 3.0f;    // every wall's near face, across the player's path along +z
// Where the capsule's centre stands when its side touches the face: 3.0 - 0.3 = 2.7. With
// kAtRestPast the upper limit is 2.73.
constexpr float kRestZ = kFace - kRadius;
constexpr float kAtRestPast = 0.03f;

// Units per second, written out here and not read from the controller, so a change to the
// template's speeds needs the same change here.
float NominalSpeed(Pace pace) { return pace == Pace::Sneak ? 1.6f : pace == Pace::Walk ? 4.0f : 6.0f; }
const char* PaceName(Pace pace) { return pace == Pace::Sneak ? "Sneak" : pace == Pace::Walk ? "Walk" : "Sprint"; }

struct Approach {
  Pace pace;
  float degrees;  // between the stick and the wall's normal
  int framesPerSecond;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Approach;
// otherwise failures print raw bytes.
void PrintTo(const Approach& a, std::ostream* os) {
  *os << PaceName(a.pace) << " at " << a.degrees << " degrees, " << a.framesPerSecond << " fps";
}

// The full product of 3 paces, 3 angles and 3 frame rates: 27 cases.
std::vector<Approach> Approaches() {
  std::vector<Approach> out;
  for (Pace pace : {Pace::Sneak, Pace::Walk, Pace::Sprint})
    for (float degrees : {0.0f, 45.0f, 70.0f})
      for (int fps : {60, 20, 3}) out.push_back({pace, degrees, fps});
  return out;
}

class IntoAWall : public testing::TestWithParam<Approach> {};

// Held against a wall the player ends at its face, on the ground, and slides along it.
TEST_P(IntoAWall, EndsAtTheFaceAndSlidesAlongIt) {
  const Approach& a = GetParam();
  const float dt = 1.0f / static_cast<float>(a.framesPerSecond);
  TemplatePlayer p;
  // Centred at 3.5 and 1 deep, so the near face is at 3.0. The width reaches 40 to each side: a
  // sprint at 70 degrees slides about 5.6 units per second, some 28 in five seconds, and stays on
  // the wall.
  p.Box("Wall", Vector3(0, 1, kFace + 0.5f), Vector3(80, 2, 1));
  const float rad = a.degrees * Mathf::Deg2Rad;
  // 0 degrees gives (0, 1), straight at the wall; 70 gives about (0.94, 0.34), mostly along it.
  p.Hold(Vector2(std::sin(rad), std::cos(rad)), a.pace, dt);
  float deepest = -1e9f;
  // Stepped frame by frame instead of with Run, so that a deep overlap which is later pushed out
  // still counts in deepest.
  for (float t = 0; t < 4.0f; t += dt) {
    p.engine.Frame(dt);
    deepest = std::max(deepest, p.position().z);
  }
  // Taken after the approach, so the slide is measured over the last second alone.
  const Vector3 before = p.position();
  p.Run(1.0f, dt);
  const Vector3 after = p.position();

  EXPECT_LE(after.z, kRestZ + kAtRestPast) << "at most a little past the face";
  EXPECT_GE(after.z, kRestZ - 0.05f) << "held against the face";
  EXPECT_LT(deepest, kRestZ + 0.15f) << "never deep inside on the way";
  EXPECT_NEAR(after.y, 0.0f, 0.03f) << "on the ground";
  const float alongWall = after.x - before.x;  // over one second
  // Exact comparison works because the literal 0.0f from Approaches arrives here unchanged.
  if (a.degrees == 0.0f)
    EXPECT_NEAR(alongWall, 0.0f, 0.05f) << "head-on it stays where it meets the wall";
  else
    EXPECT_GE(alongWall, 0.5f * NominalSpeed(a.pace) * std::sin(rad)) << "slides at half its speed or more";
}

INSTANTIATE_TEST_SUITE_P(Player, IntoAWall, testing::ValuesIn(Approaches()),
                         [](const testing::TestParamInfo<Approach>& info) {
                           // gtest wants unique names of letters, digits and underscores, for
                           // example "Sneak45Degrees20Fps". The cast drops decimals, so two angles
                           // must differ in their whole part.
                           return std::string(PaceName(info.param.pace)) +
                                  std::to_string(static_cast<int>(info.param.degrees)) + "Degrees" +
                                  std::to_string(info.param.framesPerSecond) + "Fps";
                         });

// Each kind of solid collider across the path, scaled or turned, its near side at kFace.
struct Obstacle {
  const char* name;
  // A plain function pointer: the lambdas in the table convert to it only as long as they capture
  // nothing.
  void (*build)(TemplatePlayer&);
};

const Obstacle kObstacles[] = {
    {"ScaledBox",
     [](TemplatePlayer& p) {
       // A unit cube stretched by the transform to 40 x 2 x 1, so the collider must apply scale to
       // end up with its near side at 3.0.
       p.Box("Wall", Vector3(0, 1, kFace + 0.5f), Vector3(1)).transform().SetLocalScale({40, 2, 1});
     }},
    {"TurnedBox", [](TemplatePlayer& p) { p.Box("Wall", Vector3(0, 1, kFace + 0.5f), Vector3(1, 2, 40), 90); }},
    {"Sphere",
     [](TemplatePlayer& p) {
       GameObject& o = p.engine.CreateObject("Boulder");
       // Centre at z = 4 and radius 1 put the nearest point at z = 3, at height 0.9 and x = 0.
       o.transform().SetPosition({0, 0.9f, kFace + 1.0f});
       o.AddComponent<SphereCollider>().radius = 1.0f;
     }},
    {"Capsule",
     [](TemplatePlayer& p) {
       GameObject& o = p.engine.CreateObject("Pipe");
       o.transform().SetPositionAndRotation({0, 1, kFace + 0.5f}, Quat::Euler(Vector3(0, 0, 90)));
       auto& c = o.AddComponent<CapsuleCollider>();  // upright in its frame, lying across the path
       c.radius = 0.5f;
       c.height = 20.0f;
     }},
    {"Mesh",
     [](TemplatePlayer& p) {
       GameObject& o = p.engine.CreateObject("Fence");
       o.transform().SetPosition({0, 0, kFace});
       o.transform().SetLocalScale({20, 2, 1});
       // A flat quad with no depth, scaled to 40 wide and 2 high. The index order makes the cross
       // product of each triangle's edges point to -z, the side the player comes from; keep it
       // when editing the corners.
       o.AddComponent<MeshCollider>().SetMesh({{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 2, 1, 0, 3, 2});
     }},
};

class IntoAnObstacle : public testing::TestWithParam<Obstacle> {};

TEST_P(IntoAnObstacle, StopsThePlayerAtItsNearSide) {
  TemplatePlayer p;
  GetParam().build(p);
  p.Hold(Vector2(0, 1), Pace::Sprint, 1.0f / 60.0f);
  p.Run(3.0f, 1.0f / 60.0f);
  EXPECT_LE(p.position().z, kRestZ + kAtRestPast);
  EXPECT_GE(p.position().z, kRestZ - 0.05f);
  EXPECT_NEAR(p.position().y, 0.0f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Player, IntoAnObstacle, testing::ValuesIn(kObstacles),
                         [](const testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

// Pushed ahead of the player into a wall, a crate holds the player off by its own depth.
TEST(PlayerAndCrate, ACratePushedIntoAWallStopsThePlayer) {
  TemplatePlayer p;
  p.Box("Wall", Vector3(0, 1, kFace + 0.5f), Vector3(40, 2, 1));
  // The 0.8 cube stands on the ground with its centre at 0.4. It can travel from z = 1.2 to 3.0 -
  // 0.4 = 2.6, where its far side meets the wall.
  GameObject& crate = p.Box("Crate", Vector3(0, 0.4f, 1.2f), Vector3(0.8f));
  auto& rb = crate.AddComponent<Rigidbody>();
  rb.mass = 10;
  p.Hold(Vector2(0, 1), Pace::Walk, 1.0f / 60.0f);
  p.Run(5.0f, 1.0f / 60.0f);
  EXPECT_LE(crate.transform().position().z, kFace - 0.4f + kAtRestPast) << "the crate rests against the wall";
  EXPECT_GT(crate.transform().position().z, 1.5f) << "pushed along";
  // Taken from the collider's bounds and not from centre minus 0.4, so it still holds if the crate
  // has turned while being pushed.
  const float crateNear = crate.GetComponent<BoxCollider>()->bounds().min().z;
  EXPECT_LE(p.position().z, crateNear - kRadius + kAtRestPast) << "the player rests against the crate";
  EXPECT_NEAR(p.position().y, 0.0f, 0.03f);
}

// The motor has no step of its own: the capsule's round foot rides over low edges. The
// tallest box edge it climbs, measured at every frame time, depends on the pace.
struct Step {
  Pace pace;
  float height;  // the tallest edge walked over
};
// A table of measured values: a change to the capsule or the motor may call for measuring them
// again. They lie just under kRadius, the height at which the foot's curve ends and the capsule's
// straight side begins.
const Step kSteps[] = {{Pace::Sneak, 0.24f}, {Pace::Walk, 0.28f}, {Pace::Sprint, 0.27f}};

struct EdgeCase {
  Step step;
  int framesPerSecond;
  bool above;  // 5 cm above the tallest edge, else 5 cm below it
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << PaceName(c.step.pace) << (c.above ? " above " : " below ") << c.step.height << " at " << c.framesPerSecond
      << " fps";
}

std::vector<EdgeCase> EdgeCases() {
  std::vector<EdgeCase> out;
  for (const Step& s : kSteps)
    for (int fps : {60, 20, 3})
      for (bool above : {false, true}) out.push_back({s, fps, above});
  return out;
}

class BoxEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(BoxEdge, IsWalkedOverUpToTheStepHeight) {
  const EdgeCase& c = GetParam();
  const float dt = 1.0f / static_cast<float>(c.framesPerSecond);
  // Walk, for example, is tried with edges of 0.23 and 0.33.
  const float h = c.step.height + (c.above ? 0.05f : -0.05f);
  TemplatePlayer p;
  // The centre at h / 2 puts the bottom on the ground and the top at h. At 30 deep it runs from z
  // = 3 to 33, so a four second sprint of about 24 units does not reach the far end.
  p.Box("Kerb", Vector3(0, h * 0.5f, kFace + 15.0f), Vector3(20, h, 30));
  p.Hold(Vector2(0, 1), c.step.pace, dt);
  p.Run(4.0f, dt);
  if (c.above) {
    EXPECT_LE(p.position().z, kRestZ + kAtRestPast) << "stopped at the edge";
    EXPECT_NEAR(p.position().y, 0.0f, 0.03f);
  } else {
    // A full unit beyond the edge, so a player still balanced on it does not pass.
    EXPECT_GT(p.position().z, kFace + 1.0f) << "up and on";
    EXPECT_NEAR(p.position().y, h, 0.03f) << "standing on top";
  }
}

INSTANTIATE_TEST_SUITE_P(Player, BoxEdge, testing::ValuesIn(EdgeCases()),
                         [](const testing::TestParamInfo<EdgeCase>& info) {
                           // The height is left out of the name, which stays unique while kSteps
                           // has one entry per pace.
                           return std::string(PaceName(info.param.step.pace)) + (info.param.above ? "Above" : "Below") +
                                  std::to_string(info.param.framesPerSecond) + "Fps";
                         });

}  // namespace
