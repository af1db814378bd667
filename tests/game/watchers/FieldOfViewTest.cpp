#include <gtest/gtest.h>

#include <cmath>

#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using GameState = GameManager::GameState;

namespace {

constexpr int kPlayerLayer = 8;
constexpr int kObstacleLayer = 9;

// A running level with physics, the player's capsule on its own layer and a watcher at the origin
// facing +z, whose cone looks 20 units wide open at eye height 0.
struct Cone : LevelFixture {
  Cone() {
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    GameObject& body = player->gameObject();
    body.SetLayer(kPlayerLayer);
    body.AddComponent<CapsuleCollider>().radius = 0.3f;
    body.AddComponent<Rigidbody>().isKinematic = true;
    Place({0, 0, 30});
    GameObject& watcher = engine.CreateObject("Watcher");
    ai = &engine.CreateObject("Resident", nullptr, false).AddComponent<FollowAI>();
    GameObject& coneObject = engine.CreateObject("FieldOfView", &watcher);
    GameObject& meshObject = engine.CreateObject("ViewMesh", &coneObject, false);
    filter = &meshObject.AddComponent<MeshFilter>();
    meshObject.AddComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>(Color{0.2f, 0.8f, 0.4f, 0.5f});
    fov = &coneObject.AddComponent<FieldOfView>();
    fov->viewRadius = 20;
    fov->viewAngle = 90;
    fov->targetMask = 1 << kPlayerLayer;
    fov->obstacleMask = 1 << kObstacleLayer;
    fov->meshResolution = 1;
    fov->edgeResolveIterations = 4;
    fov->edgeDstThreshold = 0.5f;
    fov->radarRotationSpeed = 0;
    fov->radarRotationAngle = 40;
    fov->viewMeshFilter = filter;
    fov->_AI = ai;
    engine.Frame(kDt);
  }
  void Place(Vector3 at) {
    player->transform().SetPosition(at);
    Physics::SyncTransforms();
  }
  GameObject& Wall(Vector3 at, Vector3 size, int layer = kObstacleLayer) {
    GameObject& w = engine.CreateObject("Wall");
    w.SetLayer(layer);
    w.transform().SetPosition(at);
    w.AddComponent<BoxCollider>().size = size;
    engine.Frame(kDt);
    return w;
  }
  bool Sees() {
    fov->FindVisibleTargetsForTest();
    return fov->canSeePlayerForTest();
  }
  Color color() const { return filter->gameObject().GetComponent<MeshRenderer>()->material().color; }

  FollowAI* ai = nullptr;
  FieldOfView* fov = nullptr;
  MeshFilter* filter = nullptr;
};

TEST(FieldOfView, SeesInsideTheOpeningButNotOnItsBorderNorPastItsReach) {
  Cone f;
  f.fov->viewAngle = 180;  // the border lies along x, where the angle is exactly 90
  struct Case {
    Vector3 at;
    bool seen;
  };
  const Case cases[] = {{{0, 0, 5}, true},   {{5, 0, 0}, false},    {{5, 0, 0.01f}, true}, {{-5, 0, 0.01f}, true},
                        {{0, 0, -5}, false}, {{0, 0, 19.5f}, true}, {{0, 0, 21}, false},   {{-3, 0, -0.01f}, false}};
  for (const Case& c : cases) {
    f.Place(c.at);
    EXPECT_EQ(f.Sees(), c.seen) << c.at.x << "," << c.at.z;
  }
}

TEST(FieldOfView, AnObstacleAnywhereOnTheLineHidesThePlayer) {
  {
    Cone f;
    f.Place({0, 0, 12});
    ASSERT_TRUE(f.Sees());
    GameObject& nearWatcher = f.Wall({0, 0, 2}, {2, 2, 0.2f});
    EXPECT_FALSE(f.Sees());
    nearWatcher.SetActive(false);
    f.engine.Frame(kDt);
    f.Wall({0, 0, 11.5f}, {2, 2, 0.2f});  // right in front of the player
    EXPECT_FALSE(f.Sees());
  }
  Cone g;
  g.Place({0, 0, 12});
  g.Wall({0, 0, 6}, {2, 2, 0.2f}, 0);  // not on the obstacle layers
  EXPECT_TRUE(g.Sees());
}

// A ray that starts inside a collider never meets it: a watcher standing inside a house box
// would see out through its walls. Only a solid on the obstacle layers blinds it.
TEST(FieldOfView, AnEyeInsideAWallSeesNothingAndDrawsNoFan) {
  struct Case {
    const char* what;
    int layer;
    bool trigger;
    bool blind;
  };
  const Case cases[] = {{"a house on the obstacle layer", kObstacleLayer, false, true},
                        {"a solid on another layer", 0, false, false},
                        {"a trigger volume on the obstacle layer", kObstacleLayer, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cone f;
    f.Place({0, 0, 8});
    GameObject& house = f.Wall({0, 0, -1}, {6, 4, 5}, c.layer);  // the eye 1.5 inside its front wall
    house.GetComponent<BoxCollider>()->isTrigger = c.trigger;
    f.engine.Frame(kDt);
    EXPECT_EQ(f.Sees(), !c.blind);
    ASSERT_NE(f.fov->viewMeshForTest(), nullptr);
    EXPECT_EQ(f.fov->viewMeshForTest()->vertices().empty(), c.blind);
    EXPECT_EQ(f.fov->viewMeshForTest()->triangles().empty(), c.blind);
    // Out of the door it sees as before, and its fan is drawn again.
    f.fov->transform().parent()->SetPosition({0, 0, 2});
    Physics::SyncTransforms();
    f.engine.Frame(kDt);
    EXPECT_TRUE(f.Sees());
    EXPECT_EQ(f.fov->viewMeshForTest()->vertices().size(), 92u) << "91 rays and the origin, nothing in the way";
  }
}

TEST(FieldOfView, TheLastColliderOnTheTargetLayersDecides) {
  for (bool hiddenLast : {true, false}) {
    Cone f;
    f.Place({0, 0, 8});
    GameObject& other = f.engine.CreateObject("Decoy");
    other.SetLayer(kPlayerLayer);
    other.transform().SetPosition({hiddenLast ? -4.0f : 4.0f, 0, 8});
    other.AddComponent<BoxCollider>();
    f.Wall({-2, 0, 4}, {1, 2, 0.2f});
    // The decoy joined the world after the player, so it is the last one returned.
    EXPECT_EQ(f.Sees(), !hiddenLast);
  }
}

TEST(FieldOfView, TheThresholdFollowsTheDistance) {
  {  // 14 units need 2 s; 1.5 s seen then 1.5 s hidden is back at 0
    Cone f;
    f.Place({0, 0, 14});
    f.Run(1.5f);
    EXPECT_NEAR(f.fov->playerVisibleTimerForTest(), 1.5f - 0.2f, 0.25f);
    EXPECT_NEAR(f.fov->targetDistanceForTest(), 2.0f, 0.01f);
    f.Place({0, 0, 30});  // out of reach
    f.Run(1.5f);
    EXPECT_NEAR(f.fov->playerVisibleTimerForTest(), 0.0f, 1e-5f);
    EXPECT_EQ(f.gm->gameState, GameState::Start);
  }
  {  // 0.8 s at 14 units, then a step to 5.6 (threshold 0.8 s): detected at once
    Cone f;
    f.Place({0, 0, 14});
    while (f.fov->playerVisibleTimerForTest() < 0.8f) f.engine.Frame(kDt);
    ASSERT_EQ(f.gm->gameState, GameState::Start);
    f.Place({0, 0, 5.6f});
    f.Run(0.25f);
    EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
    EXPECT_TRUE(f.ai->stopAi);
    EXPECT_FALSE(f.fov->gameObject().activeSelf()) << "a cone reports once";
  }
}

TEST(FieldOfView, TheColourRunsToRedWithTheTimer) {
  Cone f;
  const Color start = f.color();
  EXPECT_EQ(start, (Color{0.2f, 0.8f, 0.4f, 0.5f}));
  f.Place({0, 0, 7});  // threshold 1 s
  f.Run(0.2f + 0.5f);
  const float w = f.fov->playerVisibleTimerForTest() / f.fov->targetDistanceForTest();
  EXPECT_GT(w, 0.3f);
  EXPECT_NEAR(f.color().r, start.r + (1 - start.r) * w, 1e-4f);
  EXPECT_NEAR(f.color().g, start.g * (1 - w), 1e-4f);
  f.Run(0.6f);
  EXPECT_EQ(f.color(), (Color{1, 0, 0, 1}));
}

TEST(FieldOfView, TheSweepResumesFromWhereThePlayerWasLastSeen) {
  // A local yaw above 200 counts as negative; 190 stays positive.
  for (auto [yaw, interpolation] : {std::pair{210.0f, 0.0f}, std::pair{190.0f, 1.0f}, std::pair{20.0f, 0.75f}}) {
    Cone f;
    f.fov->viewAngle = 359;
    const float a = yaw * 0.017453292f;
    f.Place({10 * std::sin(a), 0, 10 * std::cos(a)});
    f.Run(0.3f);
    ASSERT_TRUE(f.fov->canSeePlayerForTest()) << yaw;
    EXPECT_NEAR(f.fov->interpolationForTest(), interpolation, 0.01f) << yaw;
  }
}

TEST(FieldOfView, TheSweepRunsEndToEndAtItsSpeed) {
  Cone f;
  f.fov->radarRotationSpeed = 0.5f;  // one sweep in 2 s
  f.Run(1.0f);                       // from the middle to the + end
  EXPECT_NEAR(f.fov->transform().localEulerAngles().y, 40.0f, 1.5f);
  f.Run(2.0f);
  const float y = f.fov->transform().localEulerAngles().y;
  EXPECT_NEAR(y > 180 ? y - 360 : y, -40.0f, 1.5f);
}

TEST(FieldOfView, TheMeshIsAFanOfOneVertexMoreThanItsPoints) {
  {  // a step count of 1 and nothing in the way: three vertices, one triangle
    Cone f;
    f.fov->viewAngle = 10;
    f.fov->meshResolution = 0.1f;
    f.engine.Frame(kDt);
    const Mesh* m = f.fov->viewMeshForTest();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertices().size(), 3u);
    EXPECT_EQ(m->triangles(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(f.filter->mesh.get(), m);
    EXPECT_EQ(m->name, "View Mesh");
  }
  for (int iterations : {0, 4}) {  // a wall over half the fan adds edge points only when resolving
    Cone f;
    f.fov->edgeResolveIterations = iterations;
    f.Wall({5, 0, 5}, {10, 2, 0.2f});
    const Mesh* m = f.fov->viewMeshForTest();
    const std::size_t rays = 91;
    const std::size_t points = m->vertices().size() - 1;
    EXPECT_EQ(m->triangles().size(), (points - 1) * 3);
    if (iterations == 0)
      EXPECT_EQ(points, rays);
    else
      EXPECT_GT(points, rays);
    // Rays that meet the wall end on it, in the cone's local space.
    bool clipped = false;
    for (const Vector3& v : m->vertices()) clipped = clipped || (v.x > 0.5f && std::fabs(v.z - 4.9f) < 1e-3f);
    EXPECT_TRUE(clipped);
  }
}

TEST(FieldOfView, APauseHoldsTimerColourAndSweep) {
  Cone f;
  f.fov->radarRotationSpeed = 0.3f;
  f.Place({0, 0, 14});
  f.Run(0.8f);
  const float timer = f.fov->playerVisibleTimerForTest();
  const Color colour = f.color();
  f.Place({0, 0, 30});
  f.Run(0.3f);
  const float yaw = f.fov->transform().localEulerAngles().y;
  const float timerBefore = f.fov->playerVisibleTimerForTest();
  Time::SetTimeScale(0.0f);
  f.Run(2.0f);
  EXPECT_EQ(f.fov->playerVisibleTimerForTest(), timerBefore);
  EXPECT_EQ(f.fov->transform().localEulerAngles().y, yaw);
  EXPECT_GT(timer, 0.0f);
  EXPECT_NE(colour, f.color()) << "the colour had started to fall back before the pause";
}

TEST(FieldOfView, TheMeshIsHiddenSoonAfterAnotherWatcherEndsTheLevel) {
  Cone f;
  f.Run(0.3f);
  ASSERT_TRUE(f.filter->gameObject().activeSelf());
  f.lm->PlayerDetected();
  f.Run(0.2f);
  EXPECT_FALSE(f.filter->gameObject().activeSelf());
  f.Place({0, 0, 5});
  f.Run(1.0f);
  EXPECT_EQ(f.fov->playerVisibleTimerForTest(), 0.0f) << "the timer stands still once the level has ended";
}

}  // namespace
