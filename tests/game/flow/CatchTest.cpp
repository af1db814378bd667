// The caught moment: the 70 % pull that never crosses or ends in a wall, and the trace event and
// the failure popup's line that name the catcher.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/flow/Catcher.h"
#include "game/flow/Layers.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/PoliceManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/system/Trace.h"
#include "tests/game/flow/LevelFixture.h"

using namespace platform;
using leveltest::kDt;
using leveltest::LevelFixture;
using GameState = GameManager::GameState;

namespace {

// The player's capsule at the origin and a resident 10 units up +z: unhindered, the pull ends at z 7.
struct Caught : LevelFixture {
  // The resident stands at z 10, so a pull over 70 % of the distance ends at z 7. The capsule's
  // centre at 0.9 and its height of 1.8 put its feet on the ground, which is what lets a low wall
  // stand in its way. The two frames let the new components start before a test reports a catch.
  Caught() {
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    GameObject& body = player->gameObject();
    body.SetLayer(Layers::Player);
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    GameObject& residentObject = engine.CreateObject("Resident");
    residentObject.transform().SetPosition({0, 0, 10});
    resident = &residentObject.AddComponent<FollowAI>();
    engine.RunFrames(2, kDt);
  }
  GameObject& Box(Vector3 centre, Vector3 size, int layer) {
    GameObject& box = engine.CreateObject("Box");
    box.SetLayer(layer);
    box.transform().SetPosition(centre);
    box.AddComponent<BoxCollider>().size = size;
    // The tests run no frame between placing a box and reporting the catch, so the colliders are
    // brought to their transforms here; otherwise the pull could query the box at a stale place.
    Physics::SyncTransforms();
    return box;
  }
  FollowAI* resident = nullptr;
};

// Each case gets a fresh fixture with one box, reports a catch by the resident and reads the
// player's position at once, with no frame in between. The pull therefore has to be finished when
// PlayerDetected returns.
TEST(Catch, ThePullStopsTheBodysRadiusShortOfTheFirstWallOnTheLine) {
  struct Case {
    const char* what;
    Vector3 centre;
    Vector3 size;
    int layer;
    float endZ;
    // Looser where the body meets a wall, and loosest for the post, whose expected value is itself
    // rounded.
    float tolerance;
  };
  // The end is the near face minus the radius of 0.3. The wall at z 5 is 0.2 thick, so its face is
  // at 4.9 and the body stops at 4.6; the house's face at 8.5 - 2.5 = 6 gives 5.7. The first
  // post's edge lies at x 0.2 and z 4.95, so the round body touches it at 4.95 - sqrt(0.09 -
  // 0.04), about 4.73. The second post's edge at x 0.35 is outside the radius. The wall leaned on
  // has its face at 0.3, which leaves no way to go.
  const Case cases[] = {
      {"nothing in the way", {0, -50, 0}, {1, 1, 1}, Layers::Obstacle, 7.0f, 1e-4f},
      {"a wall across the line", {0, 2, 5}, {4, 4, 0.2f}, Layers::Obstacle, 4.6f, 1e-3f},
      {"a low garden wall", {0, 0.25f, 5}, {4, 0.5f, 0.2f}, Layers::Obstacle, 4.6f, 1e-3f},
      {"a wall on another layer", {0, 2, 5}, {4, 4, 0.2f}, 0, 7.0f, 1e-4f},
      {"a post 0.2 beside the line", {0.25f, 1, 5}, {0.1f, 2, 0.1f}, Layers::Obstacle, 4.73f, 0.02f},
      {"a post 0.35 beside the line", {0.4f, 1, 5}, {0.1f, 2, 0.1f}, Layers::Obstacle, 7.0f, 1e-4f},
      {"the resident's own house, he still indoors", {0, 2, 8.5f}, {6, 4, 5}, Layers::Obstacle, 5.7f, 1e-3f},
      {"a wall the player already leans on", {0, 2, 0.4f}, {4, 4, 0.2f}, Layers::Obstacle, 0.0f, 1e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Caught f;
    f.Box(c.centre, c.size, c.layer);
    f.lm->PlayerDetected(*f.resident);
    const Vector3 p = f.player->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, c.endZ, c.tolerance);
    // The faces still turn to each other.
    EXPECT_NEAR(f.player->transform().forward().z, 1.0f, 1e-4f);
    // The resident looks back down the line towards -z, even when a wall has kept the two apart.
    EXPECT_NEAR(f.resident->transform().forward().z, -1.0f, 1e-4f);
    EXPECT_EQ(f.gm->gameState, GameState::LevelFailed);
  }
}

// Returns one string per trace entry. A file that cannot be opened gives an empty list, which the
// count of catches then reports as a failure.
std::vector<std::string> TraceLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each watcher's report as the watchers send it: the trace names the object and the kind, and the
// failure popup, once shown, says in one line what caught the player.
TEST(Catch, TheTraceAndTheFailurePopupNameTheCatcher) {
  struct Case {
    Catcher::Kind kind;
    // Makes the reporting FollowAI the police officer, which turns the line for the same cone from
    // a resident's into the police's.
    bool byOfficer;
    const char* object;
    const char* traced;
    const char* line;
  };
  const Case cases[] = {
      {Catcher::Kind::Cone, false, "House 2/Resident", "cone", "Seen by a resident"},
      {Catcher::Kind::Cone, true, "Police/Officer", "cone", "Caught by the police"},
      {Catcher::Kind::Radar, false, "Radar 1/Radar", "radar", "Spotted by the radar"},
      {Catcher::Kind::Camera, false, "CCTV 1", "camera", "Caught on camera"},
      {Catcher::Kind::PoliceCar, true, "Police/PoliceCar", "police car", "Caught by the police"},
      {Catcher::Kind::Touch, false, "House 2/Resident", "touch", "Touched by a resident"},
  };
  // The process id keeps test processes running side by side from writing to the same file. All
  // cases share the path, so the count of one catch per case also relies on each opening starting
  // the file afresh.
  const std::string trace =
      std::filesystem::temp_directory_path().string() + "/doorstep-catch-" + std::to_string(::getpid()) + ".jsonl";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Caught f;
    // The fixture's popup has no reason text of its own, so the test adds one beneath it and hands
    // it to the popup before the catch.
    GameObject& reason = f.engine.CreateObject("LevelFailedReason", f.failedPopup);
    f.cm->levelFailed->reasonText = &reason.AddComponent<Text>();
    // The watcher's object, named as the levels name it.
    std::string path = c.object;
    GameObject* parent = nullptr;
    // Each part before a slash becomes a parent of the next: "House 2/Resident" makes "House 2"
    // with the child "Resident", while "CCTV 1" has no slash and stays a root object. The trace
    // has to give back the same full path.
    for (std::size_t slash; (slash = path.find('/')) != std::string::npos; path = path.substr(slash + 1))
      parent = &f.engine.CreateObject(path.substr(0, slash), parent);
    GameObject& watcher = f.engine.CreateObject(path, parent);
    // Done before the catcher is built and reported, so that the officer is already known by then.
    if (c.byOfficer) {
      auto& police = f.police->AddComponent<PoliceManager>();
      police.policeAi = f.resident;
    }
    ASSERT_TRUE(Trace::Open(trace));
    const Catcher by = Catcher::Of(c.kind, watcher);
    // A camera has no FollowAI to pass along, so it reports through the overload that takes the
    // catcher alone.
    if (c.kind == Catcher::Kind::Camera)
      f.lm->PlayerDetected(by);
    else
      f.lm->PlayerDetected(*f.resident, by);
    // The second report must leave no trace entry and must not change the popup's line. Its object
    // is the fixture's own resident, outside the watcher's path, so it could not pass for the
    // first report even in the touch case.
    f.lm->PlayerDetected(*f.resident, Catcher::Of(Catcher::Kind::Touch, f.resident->gameObject()));  // too late
    // Closed before reading, so that the entries are in the file.
    Trace::Close();
    std::vector<std::string> caught;
    for (const std::string& line : TraceLines(trace))
      if (line.find(R"("event":"caught")") != std::string::npos) caught.push_back(line);
    ASSERT_EQ(caught.size(), 1u) << "one catch, the first";
    // The match runs from the opening quote of the object to the closing quote of the kind, so a
    // partial path or a longer kind would not pass.
    EXPECT_NE(caught[0].find(std::string(R"("object":")") + c.object + R"(","kind":")" + c.traced + "\""),
              std::string::npos)
        << caught[0];

    EXPECT_EQ(f.lm->caughtBy.Line(), c.line);
    f.Run(1.1f);
    ASSERT_TRUE(f.failedPopup->activeSelf());
    EXPECT_EQ(f.cm->levelFailed->reasonText->text(), c.line);
  }
  std::filesystem::remove(trace);
}

}  // namespace
