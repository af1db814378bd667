// Every level as it ships: what watches is drawn with the danger look and nothing else is, and a
// radar's drawn footprint is exactly the ground it sees.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/watchers/CCTVCamera.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/Radar.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/GroundOutline.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "tests/game/content/ShippedContent.h"
#include "tests/game/ui/GameRun.h"

using namespace platform;
using menutest::GameRun;

namespace looktest {

using shipped::Level;
using shipped::LevelName;
using shipped::Levels;

class WatcherLook : public testing::TestWithParam<Level> {
 protected:
  void SetUp() override {
    PlayerPrefs::OpenInMemory();
    run = std::make_unique<GameRun>(GetParam().buildIndex);
    run->Run(menutest::kDt);  // every watcher has started
  }
  void TearDown() override {
    run.reset();
    PlayerPrefs::Close();
  }
  template <class T>
  std::vector<T*> All() const {
    return run->engine.FindObjectsOfType<T>(true);
  }
  std::unique_ptr<GameRun> run;
};

TEST_P(WatcherLook, EveryWatcherIsDrawnAsDangerAndNoLampIs) {
  int watchers = 0;
  for (FieldOfView* cone : All<FieldOfView>()) {
    const MeshFilter* filter = cone->viewMeshFilter.get();
    ASSERT_NE(filter, nullptr) << cone->gameObject().name();
    const MeshRenderer* r = filter->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->sharedMaterial) << "the cone of " << cone->transform().root()->gameObject().name();
    EXPECT_TRUE(r->sharedMaterial->hazard) << "the cone of " << cone->transform().root()->gameObject().name();
    ++watchers;
  }
  for (CCTVCamera* camera : All<CCTVCamera>()) {
    const Projector* p = camera->projector.get();
    ASSERT_TRUE(p && p->sharedMaterial) << camera->gameObject().name();
    EXPECT_TRUE(p->sharedMaterial->hazard) << camera->gameObject().name() << "'s footprint";
    ++watchers;
  }
  std::vector<const Light*> beams;
  for (Radar* radar : All<Radar>()) {
    const Light* light = radar->spotLight.get();
    ASSERT_NE(light, nullptr) << radar->gameObject().name();
    EXPECT_EQ(light->beam, BeamLook::Hazard) << radar->transform().root()->gameObject().name();
    beams.push_back(light);
    ++watchers;
  }
  EXPECT_GT(watchers, 0);
  for (const Light* light : All<Light>()) {
    if (light->type != LightType::Spot || std::find(beams.begin(), beams.end(), light) != beams.end()) continue;
    EXPECT_NE(light->beam, BeamLook::Hazard)
        << "a light that watches nothing, " << light->transform().root()->gameObject().name() << ", looks like danger";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WatcherLook, testing::ValuesIn(Levels()), LevelName);

// Ground points of a grid around each radar, at three points of its sweep: where the drawing
// shows the ground lit (clear of its border by kMargin) the radar sees a player standing there
// unless something stands in the way, and where it shows the ground dark it never does.
class RadarLook : public testing::Test {
 protected:
  void TearDown() override { PlayerPrefs::Close(); }
};

TEST_F(RadarLook, EveryRadarsDrawnFootprintIsTheGroundItSees) {
  constexpr float kMargin = 0.05f, kStep = 0.25f, kAround = 11.0f;
  int checked = 0;
  for (const Level& level : Levels()) {
    PlayerPrefs::OpenInMemory();
    GameRun run(level.buildIndex);
    run.Run(menutest::kDt);
    GameObject* player = run.engine.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    for (Radar* radar : run.engine.FindObjectsOfType<Radar>(true)) {
      ++checked;
      Light& light = *radar->spotLight.get();
      const std::string name = level.scene + "'s " + radar->transform().root()->gameObject().name();
      const Quaternion rest = radar->transform().localRotation();
      for (const float yaw : {-radar->radarRotationAngle, 0.0f, radar->radarRotationAngle}) {
        radar->transform().SetLocalRotation(rest * Quat::Euler(0, yaw, 0));
        const auto outline = light.GroundFootprint();
        ASSERT_FALSE(outline.empty()) << name << " draws nothing";
        const Vector3 eye = radar->transform().position();
        // The reach drawn is the reach that sees: as far as the sight range, never farther.
        float farthest = 0;
        for (const Vector3& q : outline) farthest = std::max(farthest, Vec::Distance(q, eye));
        EXPECT_NEAR(farthest, radar->viewDistance, 0.02f) << name << " at yaw " << yaw;
        int lit = 0, seen = 0;
        for (float x = eye.x - kAround; x <= eye.x + kAround; x += kStep)
          for (float z = eye.z - kAround; z <= eye.z + kAround; z += kStep) {
            const float d = DistanceFromOutline(outline, x, z);
            if (std::fabs(d) < kMargin) continue;
            const Vector3 spot(x, light.groundHeight, z);
            player->transform().SetPosition(spot);
            Physics::SyncTransforms();
            const bool sees = radar->CanSeePlayer();
            if (d > 0) {
              ASSERT_FALSE(sees) << name << " at yaw " << yaw << " sees (" << x << ", " << z << "), drawn dark";
              continue;
            }
            ++lit;
            // Lit: seen, unless something between the radar and the spot hides it.
            player->transform().SetPosition({x, -50, z});
            Physics::SyncTransforms();
            if (Physics::Linecast(eye, spot + Vec::up * 0.05f)) continue;
            ASSERT_TRUE(sees) << name << " at yaw " << yaw << " does not see (" << x << ", " << z << "), drawn lit";
            ++seen;
          }
        EXPECT_GT(seen, lit / 4) << name << ": of what is lit, a good share lies in the open";
      }
      radar->transform().SetLocalRotation(rest);
    }
    PlayerPrefs::Close();
  }
  EXPECT_GT(checked, 5) << "the levels' radars";
}

}  // namespace looktest
