// What the level picture shows is what the watchers do: the radar's reach is the radar's own
// test, a camera's reach follows its zone through the sweep, and a cone is drawn where it is on,
// facing the way its resident arrived, stopped by walls.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/GameSystems.h"
#include "app/levelpicture/LevelPicture.h"
#include "app/levelpicture/LevelSurvey.h"
#include "game/watchers/Radar.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Picture.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/ScenePlan.h"

using namespace platform;
using nlohmann::json;

namespace {

json Box(const std::string& id, Vector3 at, Vector3 size, int layer = 9) {
  return {{"id", id},
          {"layer", layer},
          {"transform", {{"position", {at.x, at.y, at.z}}}},
          {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {size.x, size.y, size.z}}}}}}}};
}

// A 40 m square of ground with a player in a corner and a house far off (its resident is the
// radar's catcher), plus the objects a test adds.
json Street(json extra) {
  json objects = {
      {{"id", "ground"},
       {"name", "Ground"},
       {"transform", {{"position", {0, -0.5, 0}}}},
       {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}}},
      {{"id", "player"},
       {"tag", "Player"},
       {"layer", 8},
       {"transform", {{"position", {-18, 0, -18}}}},
       {"components",
        {{{"type", "CapsuleCollider"}, {"fields", {{"center", {0, 0.9, 0}}, {"radius", 0.3}, {"height", 1.8}}}}}}},
      {{"id", "far"}, {"template", "House"}, {"transform", {{"position", {15, 0, -15}}}}}};
  for (const json& o : extra) objects.push_back(o);
  return {{"name", "Survey"}, {"objects", objects}};
}

// The scene built in the game's engine, as the picture's loader builds it.
struct Built {
  Engine engine;
  explicit Built(const json& scene) {
    Assets::SetRoot(DOORSTEP_SOURCE_DIR "/content");
    SceneLoader::ClearTemplateCache();
    std::string error;
    auto plan = SceneLoader::PrepareText(scene.dump(), "survey.json", error);
    if (!plan) throw std::runtime_error(error);
    if (!app::InstallGameSystems(engine, {}, error)) throw std::runtime_error(error);
    plan->Build(engine);
  }
  app::LevelSurvey Survey() {
    std::string error;
    auto s = app::LevelSurvey::Of(engine, error);
    if (!s) throw std::runtime_error(error);
    return std::move(*s);
  }
};

bool Marked(const app::LevelSurvey& s, const std::vector<std::uint8_t>& cells, float x, float z) {
  const auto c = s.grid->CellOf(Vector3(x, 0, z));
  return c && cells[*c] != 0;
}

// The radar (1 m up, a 36-degree beam, 10 m of reach) looks along +z; a wall stands right of its
// beam 5 m out.
json RadarStreet(float sweep) {
  return Street({{{"id", "radar"},
                  {"template", "Radar"},
                  {"overrides",
                   {{"radar", {{"fields", {{"Radar", {{"_AI", "far/resident"}, {"radarRotationAngle", sweep}}}}}}}}}},
                 Box("wall", {2.25f, 1, 5}, {3.5f, 2, 0.3f})});
}

}  // namespace

TEST(LevelSurvey, TheRadarsReachIsWhereTheRadarItselfSeesAPlayer) {
  struct Case {
    const char* where;
    float x, z;
    bool seen;
  };
  const Case cases[] = {
      {"ahead in the beam", 0, 6, true},   {"too close: the beam passes over him", 0, 2, false},
      {"past its reach", 0, 10.5f, false}, {"beside the beam", 5, 6, false},
      {"behind the wall", 2, 8, false},    {"the same on the open side", -2, 8, true},
      {"behind the radar", 0, -6, false},
  };
  std::optional<app::LevelSurvey> survey;
  {
    Built forMap(RadarStreet(0));  // one engine at a time
    survey = forMap.Survey();
  }

  // The game's own test, the player standing on each spot.
  Built game(RadarStreet(0));
  game.engine.Frame(1.0f / 60.0f);  // the radar finds the player in its first frame
  Radar* radar = game.engine.FindObjectsOfType<Radar>(true).front();
  GameObject* player = game.engine.FindWithTag("Player");
  for (const Case& c : cases) {
    EXPECT_EQ(Marked(*survey, survey->radarSeen, c.x, c.z), c.seen) << c.where;
    player->transform().SetPosition({c.x, 0, c.z});
    Physics::SyncTransforms();
    EXPECT_EQ(radar->CanSeePlayer(), c.seen) << c.where << " (the radar's own test)";
  }
}

TEST(LevelSurvey, ASweepingRadarReachesEverythingItsBeamPassesOver) {
  Built built(RadarStreet(40));
  const app::LevelSurvey s = built.Survey();
  EXPECT_TRUE(Marked(s, s.radarSeen, 5, 6)) << "40 degrees to the right is inside the sweep";
  EXPECT_TRUE(Marked(s, s.radarSeen, -5, 6));
  EXPECT_FALSE(Marked(s, s.radarSeen, 6, 2)) << "70 degrees to the right is past it";
}

TEST(LevelSurvey, ACamerasReachFollowsItsZoneThroughTheSweep) {
  // The camera's zone follows its lit footprint, 1.6 to 5.6 m in front of its pole and 3.1 m wide
  // at its widest, 3.6 m out.
  for (const float sweep : {0.0f, 45.0f}) {
    Built built(Street(
        {{{"id", "cctv"}, {"template", "CCTV"}, {"fields", {{"CCTVCamera", {{"radarRotationAngle", sweep}}}}}}}));
    const app::LevelSurvey s = built.Survey();
    ASSERT_EQ(s.cameras.size(), 1u);
    EXPECT_TRUE(Marked(s, s.cameraSeen, 0, 3.1f)) << "sweep " << sweep;
    EXPECT_TRUE(Marked(s, s.cameraSeen, 1.4f, 3.1f)) << "within a body's width of the zone, sweep " << sweep;
    EXPECT_EQ(Marked(s, s.cameraSeen, 2.2f, 2.2f), sweep > 0) << "45 degrees round, sweep " << sweep;
    EXPECT_FALSE(Marked(s, s.cameraSeen, 0, 8)) << "sweep " << sweep;
    EXPECT_FALSE(Marked(s, s.cameraSeen, 0, -3.1f)) << "behind the pole, sweep " << sweep;
  }
}

TEST(LevelSurvey, ConesAreDrawnWhereTheyAreOnFacingTheWayTheResidentCameAndStopAtWalls) {
  // A house facing +z whose round, once out of the door, loops from the doorstep and never goes
  // back inside; a 2 m wall stands 2.6 m in front of the doorstep.
  Built built(Street(
      {{{"id", "house"},
        {"template", "House"},
        {"overrides", {{"routeBack", {{"fields", {{"VehicleWaypoint", {{"nextPoint", "house/routeDoorstep"}}}}}}}}}},
       Box("screen", {0, 1, 6.5f}, {2, 2, 0.3f})}));
  const app::LevelSurvey s = built.Survey();
  const app::LevelSurvey::Route* route = nullptr;
  for (const auto& r : s.routes)
    if (!r.points.empty() && std::abs(r.points.front().at.x) < 1 && std::abs(r.points.front().at.y - 1.4f) < 0.01f)
      route = &r;
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(route->points.size(), 4u) << "inside, doorstep, gate, back";
  EXPECT_TRUE(route->loops);
  EXPECT_FALSE(route->points[0].coneOn) << "inside, before the doorstep switches the cone on";
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(route->points[i].coneOn) << i;
  ASSERT_EQ(route->cones.size(), 3u);
  ASSERT_EQ(route->sweeps.size(), 3u);

  // At the doorstep it faces +z, the way it came out: the middle ray meets the wall, the outer
  // ones pass beside it and run their full 7 m.
  const app::LevelSurvey::Fan& doorstep = route->cones[0];
  const Vector2 apex = doorstep.front();
  EXPECT_NEAR(apex.y, 3.9f, 0.01f);
  const Vector2 middle = doorstep[doorstep.size() / 2];
  EXPECT_NEAR(middle.y - apex.y, 6.35f - 3.9f, 0.05f) << "stopped by the wall's near face";
  EXPECT_NEAR(glm::length(doorstep[1] - apex), 7.0f, 0.01f);
  EXPECT_NEAR(glm::length(doorstep.back() - apex), 7.0f, 0.01f);
  EXPECT_GT(route->sweeps[0].size(), doorstep.size()) << "the sweep spans more than the cone";

  // The far house keeps its usual round, back inside and out again: its cone is on inside only on
  // the way round, so it faces the way the resident comes back in, into the house.
  const app::LevelSurvey::Route* usual = nullptr;
  for (const auto& r : s.routes)
    if (!r.points.empty() && std::abs(r.points.front().at.x - 15) < 0.01f) usual = &r;
  ASSERT_NE(usual, nullptr);
  ASSERT_TRUE(usual->loops);
  ASSERT_TRUE(usual->points.front().coneOn);
  const app::LevelSurvey::Fan& inside = usual->cones.front();
  EXPECT_LT(inside[inside.size() / 2].y, inside.front().y - 1.0f) << "facing -z, away from its door";
}

TEST(LevelSurvey, APictureIsDrawnAtTheScaleOfTheFloor) {
  Built built(RadarStreet(40));
  const app::LevelSurvey s = built.Survey();
  std::string error;
  const auto picture = app::LevelPicture::Draw(s, "Survey", error);
  ASSERT_TRUE(picture) << error;
  // 40 m at 16 pixels a metre, below the title and above the legend; at least as wide.
  EXPECT_EQ(picture->height(), static_cast<int>(30 + 40 * app::LevelPicture::kPixelsPerMetre + 48));
  EXPECT_GE(picture->width(), static_cast<int>(28 + 40 * app::LevelPicture::kPixelsPerMetre));
  // The floor where the start stands is drawn as reached, not as the dark surround.
  const Color start = picture->PixelAt(14 + 2 * 16 + 8, 30 + 30 * 16 + 8);
  EXPECT_GT(start.g, 0.8f) << start.r << " " << start.g << " " << start.b;
}
