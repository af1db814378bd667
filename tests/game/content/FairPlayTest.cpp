// Every level of the build, as the game ships it, plays fair: what sees the player is what is
// drawn, nothing sees through a wall, the catch leaves no one inside the police car, and the
// exit's crowd is still there when the player arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/levelmap/FootGrid.h"
#include "app/levelmap/Footprint.h"
#include "app/levelmap/LevelFloor.h"
#include "game/flow/Crowd.h"
#include "game/flow/GameManager.h"
#include "game/flow/Layers.h"
#include "game/interaction/BellRing.h"
#include "game/watchers/CCTVCamera.h"
#include "game/watchers/CCTVTrigger.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/PoliceManager.h"
#include "game/watchers/Radar.h"
#include "game/watchers/Vehicle.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Projector.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneSystem.h"
#include "tests/game/content/ShippedContent.h"

using namespace platform;
using app::FootGrid;
using app::Footprint;

// Named, not anonymous: the content tests compile in one unity batch.
namespace fairplay {

using shipped::Level;
using shipped::LevelName;
using shipped::Levels;

Vector2 Flat(const Vector3& p) { return {p.x, p.z}; }

class FairPlay : public testing::TestWithParam<Level> {
 protected:
  void SetUp() override {
    shipped::SetUpHeadless();
    engine_ = shipped::StartEngine();
    Load();
  }
  void Load() {
    ASSERT_TRUE(engine_->GetSystem<SceneSystem>()->LoadNow(GetParam().buildIndex));
    engine_->Frame(1.0f / 60.0f);  // the scene it replaced is gone for good
    player_ = nullptr;
    for (GameObject* o : engine_->AllObjects())
      if (o->CompareTag("Player") && o->activeInHierarchy()) player_ = o;
    ASSERT_NE(player_, nullptr);
  }
  void TearDown() override {
    engine_.reset();
    shipped::TearDownHeadless();
  }

  /// The floor the player can walk to from his start, on the level tools' 0.25 m grid.
  std::unique_ptr<FootGrid> Walkable() {
    const app::LevelFloor floor = app::LevelFloor::Of(*engine_, player_);
    if (!floor.ground) {
      ADD_FAILURE() << "no ground";
      return nullptr;
    }
    auto grid = std::make_unique<FootGrid>(floor.ground->bounds(), floor.solids);
    if (!grid->FloodFrom(player_->transform().position())) ADD_FAILURE() << "the player starts off the floor";
    floorTop_ = floor.ground->bounds().max().y;
    return grid;
  }
  template <class T>
  std::vector<T*> All() {
    return engine_->FindObjectsOfType<T>(true);
  }
  void PlacePlayer(Vector3 at) {
    player_->transform().SetPosition(at);
    Physics::SyncTransforms();
  }

  std::unique_ptr<Engine> engine_;
  GameObject* player_ = nullptr;
  float floorTop_ = 0.0f;
};

// The box of walls a resident lives in: the obstacle beside him in his house that holds his first
// route point.
const BoxCollider* HouseOf(const FollowAI& ai) {
  const GameObject* house = ai.gameObject().parent();
  const Transform* first = ai.target.get();
  if (!house || !first) return nullptr;
  for (const GameObject* child : house->children())
    if (child->layer() == Layers::Obstacle)
      if (const auto* box = child->GetComponent<BoxCollider>())
        if (Footprint::Of(*box).Distance(Flat(first->position())) == 0.0f) return box;
  return nullptr;
}

// Where the resident stands indoors: his round, point to point, sampled every 0.1 m, where it lies
// at least 5 cm inside his house's walls.
std::vector<Vector3> IndoorSpots(const FollowAI& ai, const Footprint& house) {
  std::vector<Vector3> spots;
  const auto* start = ai.target.get() ? ai.target->gameObject().GetComponent<VehicleWaypoint>() : nullptr;
  const VehicleWaypoint* at = start;
  for (int legs = 0; at && at->nextPoint && legs < 64; ++legs) {
    const Vector3 a = at->transform().position();
    const Vector3 b = at->nextPoint->transform().position();
    const int steps = std::max(1, static_cast<int>(Vec::Distance(a, b) / 0.1f));
    for (int i = 0; i <= steps; ++i) {
      const Vector3 p = Vec::Lerp(a, b, static_cast<float>(i) / static_cast<float>(steps));
      // Inside by 5 cm: a point moved 5 cm any way stays inside.
      bool inside = true;
      for (const Vector2 d : {Vector2(0.05f, 0), Vector2(-0.05f, 0), Vector2(0, 0.05f), Vector2(0, -0.05f)})
        inside = inside && house.Distance(Flat(p) + d) == 0.0f;
      if (inside) spots.push_back(p);
    }
    at = at->nextPoint.get();
    if (at == start) break;
  }
  return spots;
}

// A player standing still on any cell he can reach behind or beside a house (within 4 m of its walls,
// not in front of its front wall) is never seen by that house's resident while the resident is
// indoors, whichever way the resident looks.
TEST_P(FairPlay, AResidentIndoorsSeesNobodyBehindOrBesideItsHouse) {
  const auto grid = Walkable();
  ASSERT_TRUE(grid);
  int houses = 0;
  for (BellRing* bell : All<BellRing>()) {
    FollowAI* ai = bell->_AI.get();
    ASSERT_NE(ai, nullptr);
    const BoxCollider* walls = HouseOf(*ai);
    ASSERT_NE(walls, nullptr) << "no house around the resident of " << bell->gameObject().name();
    FieldOfView* cone = ai->fieldOfView.get();
    ASSERT_NE(cone, nullptr);
    const Footprint house = Footprint::Of(*walls);
    // The door's side: the house's axis that points most nearly at its bell.
    const Vector2 toBell = Flat(bell->transform().position()) - house.centre;
    const bool alongU =
        std::abs(glm::dot(toBell, house.u)) / house.half.x > std::abs(glm::dot(toBell, house.v)) / house.half.y;
    const Vector2 frontAxis =
        (alongU ? house.u : house.v) * (glm::dot(toBell, alongU ? house.u : house.v) < 0 ? -1.0f : 1.0f);
    const float frontFace = alongU ? house.half.x : house.half.y;
    const std::vector<Vector3> indoors = IndoorSpots(*ai, house);
    ASSERT_FALSE(indoors.empty()) << "the resident of " << bell->gameObject().name() << " never walks indoors";
    ++houses;

    std::vector<Vector3> cells;
    for (FootGrid::Cell c = 0; c < grid->cellCount(); ++c) {
      if (!grid->Reached(c)) continue;
      const Vector2 centre = grid->CentreOf(c);
      if (house.Distance(centre) > 4.0f) continue;
      if (glm::dot(centre - house.centre, frontAxis) > frontFace) continue;  // in front of the front wall
      cells.emplace_back(centre.x, floorTop_, centre.y);
    }
    ASSERT_FALSE(cells.empty());
    Transform& body = ai->transform();
    int seen = 0;
    for (const Vector3& spot : indoors) {
      body.SetPosition(spot);
      for (const Vector3& cell : cells) {
        // Facing the cell: if it is not seen so, no turn of the cone sees it.
        body.SetRotation(Quat::LookRotation(Vector3(cell.x - spot.x, 0, cell.z - spot.z), Vec::up));
        cone->transform().SetLocalRotation(Quat::identity);
        PlacePlayer(cell);
        cone->FindVisibleTargetsForTest();
        if (cone->canSeePlayerForTest() && seen++ < 3)
          ADD_FAILURE() << bell->gameObject().parent()->name() << "'s resident indoors at (" << spot.x << ", " << spot.z
                        << ") sees the player at (" << cell.x << ", " << cell.z << ")";
      }
    }
    EXPECT_EQ(seen, 0) << "sightings from indoors of " << bell->gameObject().parent()->name();
  }
  EXPECT_GT(houses, 0);
}

// The camera's trigger volume is its lit footprint within 0.1 m on every side, at every turn of
// its head: lit ground lies inside the volume, ground more than 0.1 m outside the light outside it.
TEST_P(FairPlay, EachCamerasVolumeIsItsLitFootprint) {
  constexpr float kTolerance = 0.1f;
  constexpr float kStep = 0.05f;
  for (CCTVTrigger* zone : All<CCTVTrigger>()) {
    CCTVCamera* camera = zone->cam.get();
    ASSERT_NE(camera, nullptr);
    Projector* lens = camera->projector.get();
    Transform* head = camera->cam.get();
    ASSERT_TRUE(lens && head);
    const std::vector<Collider*> boxes = zone->gameObject().GetComponents<Collider>();
    ASSERT_FALSE(boxes.empty());
    const Quaternion rest = head->localRotation();
    const std::string name = camera->gameObject().name();
    for (float swing : {-1.0f, -0.4f, 0.0f, 0.7f, 1.0f}) {
      head->SetLocalRotation(Quat::Euler(0, swing * camera->radarRotationAngle, 0) * rest);
      std::vector<Footprint> volume;
      for (const Collider* c : boxes) {
        volume.push_back(Footprint::Of(*c));
        EXPECT_TRUE(c->isTrigger);
        EXPECT_LE(volume.back().bottom, floorTop_ + 0.05f) << name << ": the volume reaches the ground";
        EXPECT_GE(volume.back().top, floorTop_ + 1.8f) << name << ": and the player's head";
      }
      const std::vector<Vector3> lit = lens->GroundFootprint();
      ASSERT_GE(lit.size(), 3u) << name << " lights no ground";
      const auto inLight = [&](Vector2 p) {
        // Convex, in order around its centre: inside when on the same side of every edge.
        float sign = 0.0f;
        for (std::size_t i = 0; i < lit.size(); ++i) {
          const Vector2 a = Flat(lit[i]), b = Flat(lit[(i + 1) % lit.size()]);
          const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
          if (cross == 0.0f) continue;
          if (sign == 0.0f) sign = cross;
          if ((cross > 0) != (sign > 0)) return false;
        }
        return true;
      };
      const auto toLight = [&](Vector2 p) {
        if (inLight(p)) return 0.0f;
        float best = 1e9f;
        for (std::size_t i = 0; i < lit.size(); ++i) {
          const Vector2 a = Flat(lit[i]), b = Flat(lit[(i + 1) % lit.size()]);
          const float u = std::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
          best = std::min(best, glm::length(p - (a + (b - a) * u)));
        }
        return best;
      };
      const auto toVolume = [&](Vector2 p) {
        float best = 1e9f;
        for (const Footprint& f : volume) best = std::min(best, f.Distance(p));
        return best;
      };
      Vector2 lo(1e9f), hi(-1e9f);
      for (const Vector3& v : lit) {
        lo = glm::min(lo, Flat(v));
        hi = glm::max(hi, Flat(v));
      }
      int litOutside = 0, darkInside = 0;
      for (float x = lo.x - 0.5f; x <= hi.x + 0.5f; x += kStep)
        for (float z = lo.y - 0.5f; z <= hi.y + 0.5f; z += kStep) {
          const Vector2 p(x, z);
          if (inLight(p) && toVolume(p) > kTolerance && litOutside++ < 2)
            ADD_FAILURE() << name << " turned " << swing << ": lit (" << x << ", " << z << ") is " << toVolume(p)
                          << " m outside the volume";
          if (toVolume(p) == 0.0f && toLight(p) > kTolerance && darkInside++ < 2)
            ADD_FAILURE() << name << " turned " << swing << ": dark (" << x << ", " << z << ") is " << toLight(p)
                          << " m from the light, inside the volume";
        }
      EXPECT_EQ(litOutside + darkInside, 0) << name;
    }
    head->SetLocalRotation(rest);
  }
}

// The crowd at the exit stays until the player arrives: it removes itself only beyond a distance
// no reachable place of the level comes to.
TEST_P(FairPlay, TheCrowdOutlastsTheWalkToTheFinish) {
  const auto grid = Walkable();
  ASSERT_TRUE(grid);
  const std::vector<Crowd*> crowds = All<Crowd>();
  ASSERT_FALSE(crowds.empty());
  for (Crowd* crowd : crowds) {
    const Vector3 at = crowd->transform().position();
    float farthest = 0.0f;
    for (FootGrid::Cell c = 0; c < grid->cellCount(); ++c)
      if (grid->Reached(c)) {
        const Vector2 centre = grid->CentreOf(c);
        farthest = std::max(farthest, Vec::Distance(Vector3(centre.x, floorTop_, centre.y), at));
      }
    EXPECT_GT(crowd->disableDistance, farthest + 0.5f)
        << crowd->gameObject().name() << ": the farthest reachable cell is " << farthest << " m away";
  }
}

// The police car runs into a player standing in its lane, at each side and in the middle: the
// officer then stands beside the car, and the player pulled towards him stands clear of it too.
TEST_P(FairPlay, AfterTheCarsCatchNobodyStandsInsideTheCar) {
  if (All<PoliceManager>().empty()) GTEST_SKIP() << "no police in this level";
  for (const float offset : {-0.8f, 0.0f, 0.8f}) {
    SCOPED_TRACE(offset);
    if (offset != -0.8f) Load();
    // Only the car may catch him here.
    for (Radar* r : All<Radar>()) r->gameObject().SetActive(false);
    for (CCTVCamera* c : All<CCTVCamera>()) c->gameObject().SetActive(false);
    PoliceManager* police = All<PoliceManager>().front();
    Vehicle* car = police->vehicle.get();
    ASSERT_TRUE(car && car->target && car->parkedBody);
    const Vector3 from = car->transform().position();
    const Vector3 lane = Vec::Normalized(car->target->position() - from);
    const Vector3 side(-lane.z, 0, lane.x);
    const auto* solid = car->parkedBody->GetComponent<BoxCollider>();
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(car->parkedBody->layer(), Layers::Obstacle);
    EXPECT_FALSE(solid->isTrigger);
    engine_->RunFrames(2, 1.0f / 60.0f);
    GameManager* gm = GameManager::GM.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->gameState, GameManager::GameState::Start);
    PlacePlayer(from + lane * 6.0f + side * offset + Vec::up * 0.02f);
    police->gameObject().SetActive(true);
    for (int i = 0; i < 600 && gm->gameState == GameManager::GameState::Start; ++i) engine_->Frame(1.0f / 60.0f);
    ASSERT_EQ(gm->gameState, GameManager::GameState::LevelFailed) << "the car never reached the player";
    EXPECT_FALSE(car->canMoveForTest());
    ASSERT_TRUE(car->parkedBody->activeInHierarchy()) << "the standing car is solid";
    const Footprint body = Footprint::Of(*solid);
    const Vector2 officer = Flat(police->policeAi->transform().position());
    const Vector2 caught = Flat(player_->transform().position());
    EXPECT_GE(body.Distance(officer), 0.3f) << "the officer at (" << officer.x << ", " << officer.y << ")";
    EXPECT_GE(body.Distance(caught), 0.25f) << "the player at (" << caught.x << ", " << caught.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, FairPlay, testing::ValuesIn(Levels()), LevelName);

}  // namespace fairplay
