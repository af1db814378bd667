/*
 * Tests a radar, a camera and a police car against a player who is moved by hand. The fixtures
 * build their objects in code on top of Street, which adds physics to a running level and gives
 * the player a kinematic body. Tests place the player, step the engine and read the result from
 * the game state, where a catch turns Start into LevelFailed. Radar and camera fill a timer while
 * they see him and switch themselves off when they report; the car catches by touch, or parks and
 * hands over to the officer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/watchers/CCTVCamera.h"
#include "game/watchers/CCTVTrigger.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/PoliceManager.h"
#include "game/watchers/Radar.h"
#include "game/watchers/Vehicle.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Projector.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using GameState = GameManager::GameState;

namespace {

// A running level with physics and the player's capsule, moved by hand.
struct Street : LevelFixture {
  // The kinematic body lets the player take part in physics without being pushed or falling. He
  // starts 40 units behind the origin, out of reach of the watchers built there, and the officer
  // starts inactive.
  Street() {
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    GameObject& body = player->gameObject();
    body.AddComponent<CapsuleCollider>().radius = 0.3f;
    body.AddComponent<Rigidbody>().isKinematic = true;
    Place({0, 0, -40});
    ai = &engine.CreateObject("Resident", nullptr, false).AddComponent<FollowAI>();
  }
  // Moving the transform alone would leave the collider at its old place until physics catches up.
  // The sync makes a ray cast right after this call meet the player where he now stands, without a
  // frame in between.
  void Place(Vector3 at) {
    player->transform().SetPosition(at);
    Physics::SyncTransforms();
  }
  FollowAI* ai = nullptr;
};

// A radar at the origin, eye height 0 like the player's origin, facing +z, with no sweep.
struct RadarStreet : Street {
  RadarStreet() {
    GameObject& o = engine.CreateObject("Radar");
    light = &o.AddComponent<Light>();
    light->type = LightType::Spot;
    // This is the full opening, so the beam reaches 30 degrees to either side of +z.
    light->spotAngle = 60;
    light->color = Color{0.2f, 0.4f, 1, 1};
    radar = &o.AddComponent<Radar>();
    radar->spotLight = light;
    radar->_AI = ai;
    radar->viewDistance = 10;
    radar->timeToSpotPlayer = 1;
    // Without a sweep the beam stays on +z and the positions in the tests can be worked out
    // exactly.
    radar->radarRotationSpeed = 0;
    // The first frame comes after the fields are set, so the radar starts with these values and
    // not its defaults.
    engine.Frame(kDt);
  }
  Light* light = nullptr;
  Radar* radar = nullptr;
};

TEST(Radar, SeesWithinReachAndInsideTheBeamButNotOnTheirBorders) {
  RadarStreet f;
  // Half the spot angle in radians. At 5 units from the radar the edge of the beam lies at x = 2.5
  // and z = 4.33.
  const float a = 30.0f * std::numbers::pi_v<float> / 180.0f;
  struct Case {
    Vector3 at;
    bool seen;
  };
  // The two points at the beam's edge have x = 2.51 and x = 2.45, at angles of about 30.1 and 29.5
  // degrees, so they fall on either side of the 30 degree limit.
  const Case cases[] = {{{0, 0, 5}, true},
                        {{0, 0, 10}, false},  // exactly at the reach
                        {{0, 0, 9.99f}, true},
                        {{5 * std::sin(a) + 0.01f, 0, 5 * std::cos(a)}, false},  // just outside the half angle
                        {{5 * std::sin(a) - 0.05f, 0, 5 * std::cos(a)}, true},
                        {{0, 0, -5}, false}};
  for (const Case& c : cases) {
    f.Place(c.at);
    EXPECT_EQ(f.radar->CanSeePlayer(), c.seen) << c.at.x << "," << c.at.z;
  }
}

TEST(Radar, AnythingTheRayMeetsFirstHidesThePlayer) {
  // The layer makes no difference to the radar: any of these three blocks the view.
  for (int layer : {0, 9, 3}) {
    RadarStreet f;
    f.Place({0, 0, 8});
    // The player has to be visible first, or the false below would prove nothing about the box.
    ASSERT_TRUE(f.radar->CanSeePlayer());
    GameObject& w = f.engine.CreateObject("Thing");
    w.SetLayer(layer);
    w.transform().SetPosition({0, 0, 2});
    w.AddComponent<BoxCollider>().size = {1, 1, 0.2f};
    // The frame brings the new collider into the physics world before the ray is cast.
    f.engine.Frame(kDt);
    EXPECT_FALSE(f.radar->CanSeePlayer()) << "layer " << layer;
  }
}

// The timer runs up and down at the same rate: 0.9 s seen, less 0.5 s hidden, leaves 0.4. Another
// 0.55 s makes 0.95, just short of the 1 s needed, and the last 0.1 s carries it over.
TEST(Radar, TheTimerFallsBackOutOfTheBeamAndNeedsTheRestAgain) {
  RadarStreet f;
  f.Place({0, 0, 5});
  f.Run(0.9f);  // 0.1 s short
  EXPECT_NEAR(f.radar->playerVisibleTimerForTest(), 0.9f, 0.02f);
  f.Place({0, 0, -5});
  f.Run(0.5f);
  EXPECT_NEAR(f.radar->playerVisibleTimerForTest(), 0.4f, 0.02f);
  f.Place({0, 0, 5});
  f.Run(0.55f);
  EXPECT_EQ(f.gm->gameState, GameState::Start);
  f.Run(0.1f);
  EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
  EXPECT_FALSE(f.radar->gameObject().activeSelf()) << "a radar reports once";
  EXPECT_EQ(f.light->color, (Color{1, 0, 0, 1}));
}

TEST(Radar, ItsSweepSwingsEndToEndAndBackAtTheGivenSpeed) {
  RadarStreet f;
  // The yaw follows 40 * sin(t * speed), so a speed of pi gives a full swing in two seconds, with
  // the ends at +40 and -40.
  f.radar->radarRotationSpeed = std::numbers::pi_v<float>;
  f.radar->radarRotationAngle = 40;
  f.radar->transform().SetLocalRotation(Quat::Euler(25, 0, 10));  // the sweep keeps it level anyway
  float lowest = 0, highest = 0;
  for (int i = 0; i < 120; ++i) {
    f.engine.Frame(kDt);
    float y = f.radar->transform().localEulerAngles().y;
    // Euler angles come back between 0 and 360, so a yaw of -40 reads as 320 and has to be folded
    // back before it is compared.
    if (y > 180) y -= 360;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    const float expected = 40 * std::sin(Time::time() * std::numbers::pi_v<float>);
    EXPECT_NEAR(y, expected, 1.0f) << "t " << Time::time();
    const Vector3 e = f.radar->transform().localEulerAngles();
    // The pitch may sit on either side of zero: 359.5 counts as 0.5 away, not as 359.5.
    EXPECT_LT(std::min(std::fabs(e.x), 360 - std::fabs(e.x)), 1.0f);
  }
  EXPECT_NEAR(highest, 40, 1.0f);
  EXPECT_NEAR(lowest, -40, 1.0f);
}

TEST(Radar, AReportAfterTheLevelWasWonLeavesItWon) {
  RadarStreet f;
  f.Place({0, 0, 5});
  f.gm->gameState = GameState::LevelCompleted;
  // The run is longer than the 1 s needed to spot him, so the radar does report, and the report
  // has to leave a completed level alone.
  f.Run(1.2f);
  EXPECT_FALSE(f.radar->gameObject().activeSelf()) << "the radar keeps its timer in every state";
  EXPECT_EQ(f.gm->gameState, GameState::LevelCompleted);
}

// A camera whose turning part holds a trigger volume around the origin.
struct CameraStreet : Street {
  // The head turns, and the lens and the trigger zone hang below it, so the zone swings with the
  // camera. CCTVTrigger passes what enters and leaves the zone on to the camera it points to.
  CameraStreet() {
    GameObject& o = engine.CreateObject("CCTV");
    GameObject& head = engine.CreateObject("Head", &o);
    GameObject& lens = engine.CreateObject("Lens", &head);
    projector = &lens.AddComponent<Projector>();
    // The material starts out green, so the white checked later has to come from the camera
    // itself.
    projector->sharedMaterial = std::make_shared<Material>(Color{0.1f, 0.9f, 0.2f, 1});
    GameObject& zone = engine.CreateObject("Zone", &head);
    zone.AddComponent<BoxCollider>().isTrigger = true;
    zone.GetComponent<BoxCollider>()->size = {2, 2, 2};
    camera = &o.AddComponent<CCTVCamera>();
    camera->cam = &head.transform();
    camera->projector = projector;
    camera->timeToSpotPlayer = 1;
    camera->radarRotationSpeed = 1;
    camera->radarRotationAngle = 45;
    zone.AddComponent<CCTVTrigger>().cam = camera;
    engine.Frame(kDt);
  }
  // Two frames leave room for physics to report the entry and for the camera to act on it; WalkOut
  // allows the same for leaving.
  void WalkIn() {
    Place({0, 0, 0});
    engine.RunFrames(2, kDt);
  }
  void WalkOut() {
    Place({0, 0, -40});
    engine.RunFrames(2, kDt);
  }
  float yaw() const { return camera->cam->localEulerAngles().y; }
  Projector* projector = nullptr;
  CCTVCamera* camera = nullptr;
};

// The yaw is a function of a clock that stops while the player is seen. The held angle therefore
// stays exactly the same, and after he has left the swing goes on from there without a jump.
TEST(CCTVCamera, StartsWhiteHoldsStillWhileItSeesAndResumesFromTheSameAngle) {
  CameraStreet f;
  EXPECT_EQ(f.projector->material().color, (Color{1, 1, 1, 1}));
  f.Run(0.5f);
  f.WalkIn();
  ASSERT_TRUE(f.camera->canSeePlayerForTest());
  const float held = f.yaw();
  f.Run(0.5f);
  EXPECT_EQ(f.yaw(), held);
  // About half of the 1 s has passed. The colour runs from white to red, so red stays at 1 while
  // green has dropped to around 0.5.
  EXPECT_GT(f.projector->material().color.r, 0.99f);
  EXPECT_LT(f.projector->material().color.g, 0.6f);
  f.WalkOut();
  EXPECT_FALSE(f.camera->canSeePlayerForTest());
  f.engine.Frame(kDt);
  // The swing's clock only ran while out of view: one frame on from where it stopped.
  EXPECT_NEAR(f.yaw() > 180 ? f.yaw() - 360 : f.yaw(), held > 180 ? held - 360 : held, 2.0f);
}

// A volume of several boxes on one object (the levels' cameras follow their round footprint with
// nested boxes): the camera sees the player while he touches any of them, and stops when he has
// left them all.
TEST(CCTVCamera, AVolumeOfSeveralBoxesSeesThePlayerUntilHeLeavesTheLast) {
  CameraStreet f;
  GameObject& zone = *f.engine.Find("Zone");
  // The two boxes form a cross that overlaps at the origin; either arm reaches 3 units out and is
  // half a unit wide to each side.
  zone.GetComponent<BoxCollider>()->size = {1, 2, 6};  // a long box along z, and a wide one across x
  auto& wide = zone.AddComponent<BoxCollider>();
  wide.isTrigger = true;
  wide.size = {6, 2, 1};
  // The zone turns with the head, so a swing would move the arms away from the points of the walk.
  f.camera->radarRotationSpeed = 0;
  auto* volume = zone.GetComponent<CCTVTrigger>();
  struct Step {
    Vector3 at;
    int touching;
    bool seen;
  };
  // At z = 2.5 only the long box is touched, at the origin both, and at x = 2.5 only the wide one.
  // The jump from the origin to -40 leaves both boxes at once, and the count has to drop from 2 to
  // 0, not to 1.
  const Step walk[] = {{{0, 0, 2.5f}, 1, true}, {{0, 0, 0}, 2, true}, {{2.5f, 0, 0}, 1, true},
                       {{0, 0, -40}, 0, false}, {{0, 0, 0}, 2, true}, {{0, 0, -2.5f}, 1, true},
                       {{0, 0, -40}, 0, false}};
  for (const Step& s : walk) {
    f.Place(s.at);
    f.engine.RunFrames(2, kDt);
    EXPECT_EQ(volume->touchingForTest(), s.touching) << s.at.x << "," << s.at.z;
    EXPECT_EQ(f.camera->canSeePlayerForTest(), s.seen) << s.at.x << "," << s.at.z;
  }
}

// The camera takes in entries and exits only in Start, but its timer keeps running on what it last
// saw in the other states too.
TEST(CCTVCamera, ReportsOnceAndOnlyStateStartChangesWhatItSees) {
  {
    CameraStreet f;
    f.gm->gameState = GameState::PauseState;
    f.WalkIn();
    EXPECT_FALSE(f.camera->canSeePlayerForTest());
    f.gm->gameState = GameState::Start;
    // The entry during the pause was ignored, so he walks out and in again to raise a new one in
    // Start.
    f.WalkOut();
    f.WalkIn();
    f.Run(1.1f);
    EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
    EXPECT_FALSE(f.camera->gameObject().activeSelf());
  }
  CameraStreet g;  // in the volume when another watcher ends the level: it still fills and reports
  g.WalkIn();
  g.lm->PlayerDetected();
  g.WalkOut();  // ignored: not in Start
  EXPECT_TRUE(g.camera->canSeePlayerForTest());
  g.Run(1.1f);
  EXPECT_FALSE(g.camera->gameObject().activeSelf());
  // A second report on a level that has already failed leaves it failed.
  EXPECT_EQ(g.gm->gameState, GameState::LevelFailed);
}

// The police group, switched off, with the car 10 units from its stop and the officer's first point.
struct PoliceStreet : Street {
  // The group stays inactive until a test switches it on, so the test can still change speed, box
  // or state before the car starts. The stop lies at the origin: at 4 units a second the car needs
  // about 2.4 s to come within half a unit of it. The officer's cone is made inactive as a child
  // of the officer.
  PoliceStreet() {
    group = &engine.CreateObject("Police", nullptr, false);
    GameObject& carObject = engine.CreateObject("Car", group);
    carObject.transform().SetPosition({10, 0, 0});
    carObject.AddComponent<BoxCollider>().isTrigger = true;
    carObject.GetComponent<BoxCollider>()->size = {2, 2, 2};
    carObject.AddComponent<Rigidbody>().isKinematic = true;
    car = &carObject.AddComponent<Vehicle>();
    GameObject& stop = engine.CreateObject("Stop", group);
    car->target = &stop.transform();
    car->movementSpeed = 4;
    GameObject& point = engine.CreateObject("Park", group);
    point.transform().SetPosition({0, 0, 3});
    park = &point.AddComponent<VehicleWaypoint>();
    park->radius = 0.3f;
    park->speed = 1.5f;
    park->waitTime = 2;
    park->radarState = true;
    manager = &group->AddComponent<PoliceManager>();
    manager->vehicle = car;
    manager->policeAi = ai;
    manager->targetWaypoint = &point.transform();
    // Car and manager point at each other: the car tells the manager when it stops, and the
    // manager knows the officer and the point he takes over.
    car->policeManager = manager;
    cone = &engine.CreateObject("Cone", &ai->gameObject(), false);
    ai->fieldOfView = &cone->AddComponent<FieldOfView>();
    engine.Frame(kDt);
  }
  GameObject* group = nullptr;
  Vehicle* car = nullptr;
  VehicleWaypoint* park = nullptr;
  PoliceManager* manager = nullptr;
  GameObject* cone = nullptr;
};

TEST(Vehicle, ParksBelowHalfAUnitAndTheOfficerTakesOverThePoint) {
  PoliceStreet f;
  // Steps of exactly 0.5 (1/64 s at 32 per second): 19 of them leave it exactly 0.5 away, still driving.
  f.car->movementSpeed = 32;
  f.group->SetActive(true);
  f.engine.RunFrames(19, 1.0f / 64.0f);
  // Steps of 0.5 are exact in binary floating point, so 10 - 19 * 0.5 leaves exactly 0.5 with no
  // rounding, and the plain comparison holds. The car stops only below that distance, so it is
  // still driving here.
  EXPECT_EQ(Vec::Distance(f.car->transform().position(), Vector3(0, 0, 0)), 0.5f);
  EXPECT_TRUE(f.car->canMoveForTest());
  EXPECT_FALSE(f.ai->gameObject().activeSelf());
  // One more step takes it below the limit, and the short run after it lets the car park and the
  // officer appear.
  f.engine.Frame(1.0f / 64.0f);
  f.Run(0.1f);
  EXPECT_FALSE(f.car->canMoveForTest());
  ASSERT_TRUE(f.ai->gameObject().activeSelf());
  EXPECT_EQ(f.ai->currentWaypoint(), f.park) << "the parking point's settings at once";
  EXPECT_NEAR(Vec::Distance(f.ai->transform().position(), {0, 0, 3}), 0.0f, 0.05f);
  const Vector3 parked = f.car->transform().position();
  // A further second without any movement shows that the car has really stopped.
  f.Run(1.0f);
  EXPECT_EQ(f.car->transform().position(), parked);
  // A touch after parking does not catch through the car.
  f.Place(parked);
  f.Run(0.1f);
  EXPECT_EQ(f.gm->gameState, GameState::Start);
}

TEST(Vehicle, ATouchWhileDrivingCatchesOnlyInStart) {
  {
    PoliceStreet f;
    f.gm->gameState = GameState::PauseState;
    f.group->SetActive(true);
    f.Place({6, 0, 0});
    f.Run(0.1f);
    EXPECT_EQ(f.gm->gameState, GameState::PauseState);
    EXPECT_FALSE(f.ai->gameObject().activeSelf());
  }
  PoliceStreet f;
  f.group->SetActive(true);
  // Half a second at 4 units a second brings the car to about x = 8, well short of its stop, so it
  // is still driving when the player is put in its middle.
  f.Run(0.5f);
  f.Place(f.car->transform().position());
  f.Run(0.1f);
  EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
  ASSERT_TRUE(f.ai->gameObject().activeSelf());
  const Vector3 officer = f.ai->transform().position();
  const Vector3 carAt = f.car->transform().position();
  EXPECT_FALSE(f.car->canMoveForTest());
  EXPECT_NEAR(officer.x, carAt.x, 1e-4f);
  // The fixture's box is 2 units deep, so 1 + 0.9 puts the officer 1.9 from the car's centre.
  EXPECT_NEAR(officer.z, carAt.z + 1.9f, 1e-4f) << "0.9 beyond the car box's half extent along z";
  EXPECT_FALSE(f.cone->activeSelf()) << "standing, with no cone";
  EXPECT_EQ(f.ai->target.get(), nullptr);
}

// The officer stands 0.9 beyond the car box's half extent along world z, whichever way the car is
// turned, and the car turns solid once it stands, so the player pulled towards the officer stops
// at its side rather than inside it. While it drives it is only its trigger.
TEST(Vehicle, AfterItsCatchTheOfficerAndThePlayerStandClearOfTheCar) {
  struct Case {
    float yaw;
    // Unturned, the 2.2 side lies along z and half of it is 1.1. Turned by 90 or 270 degrees, the
    // 4.4 side does, which gives 2.2.
    float halfZ;  // of the 4.4 x 2.2 box along world z
  };
  for (Case c : {Case{0, 1.1f}, Case{90, 2.2f}, Case{270, 2.2f}}) {
    SCOPED_TRACE(c.yaw);
    PoliceStreet f;
    auto* box = f.car->gameObject().GetComponent<BoxCollider>();
    box->size = {4.4f, 1.5f, 2.2f};
    box->center = {0, 0.75f, 0};
    f.car->transform().SetRotation(Quat::Euler(0, c.yaw, 0));
    // The solid body starts inactive and is a little smaller than the trigger, by 0.1 on each
    // side. As a child of the car it moves and turns with it.
    GameObject& solid = f.engine.CreateObject("CarSolid", &f.car->gameObject(), false);
    solid.SetLayer(9);
    auto& solidBox = solid.AddComponent<BoxCollider>();
    solidBox.size = {4.2f, 1.5f, 2.0f};
    solidBox.center = {0, 0.75f, 0};
    f.car->parkedBody = &solid;
    f.group->SetActive(true);
    f.Run(0.5f);
    EXPECT_FALSE(solid.activeSelf()) << "driving: a trigger only";
    const Vector3 carAt = f.car->transform().position();
    // The player's capsule has a radius of 0.3, so with his centre 0.2 beyond the side he overlaps
    // the trigger by 0.1. He stands at -z and the officer appears at +z, which puts the car
    // between them when he is pulled over.
    f.Place(carAt + Vector3(0, 0, -(c.halfZ + 0.2f)));  // the car's side just reaches him
    f.Run(0.1f);
    ASSERT_EQ(f.gm->gameState, GameState::LevelFailed);
    EXPECT_TRUE(solid.activeSelf());
    const Vector3 officer = f.ai->transform().position();
    EXPECT_NEAR(officer.z - carAt.z, c.halfZ + 0.9f, 1e-4f);
    EXPECT_NEAR(officer.x, carAt.x, 1e-4f);
    const Bounds car = solidBox.bounds();
    // Measures the distance from a point to the box in the ground plane. On each axis it takes
    // what exceeds the half extent and turns negative values to 0, so a point inside gives 0 and
    // one 0.5 beyond a side gives 0.5. The bounds are aligned to the axes, which fits because the
    // car is turned only in quarter turns.
    const auto outside = [&](Vector3 p, float by) {
      const Vector3 d = glm::max(glm::abs(p - car.center) - car.extents, Vector3(0.0f));
      return std::hypot(d.x, d.z) >= by;
    };
    // The officer's centre should be a full unit clear: 0.9 from the trigger's side and 0.1 more
    // to the smaller solid box.
    EXPECT_TRUE(outside(officer, 0.3f)) << "the officer beside the car";
    EXPECT_TRUE(outside(f.player->transform().position(), 0.25f)) << "the player pulled up to its side, not into it";
  }
}

TEST(Vehicle, TurnsSolidOnceParked) {
  PoliceStreet f;
  GameObject& solid = f.engine.CreateObject("CarSolid", &f.car->gameObject(), false);
  f.car->parkedBody = &solid;
  f.group->SetActive(true);
  // After one second the car has covered about 4 of its 10 units. The three seconds that follow
  // are more than the rest of the way needs, so the solid body has to be on by their end.
  f.Run(1.0f);
  EXPECT_TRUE(f.car->canMoveForTest());
  EXPECT_FALSE(solid.activeSelf());
  f.Run(3.0f);
  EXPECT_FALSE(f.car->canMoveForTest());
  EXPECT_TRUE(solid.activeSelf());
}

}  // namespace
