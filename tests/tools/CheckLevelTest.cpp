#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
  int exitCode = -1;
  std::vector<std::string> out;
  std::vector<std::string> err;
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs a command of ours (no outside text in it) with both streams captured.
Outcome RunCommand(const std::string& command, const TempFolder& dir) {
  const std::string out = dir.path() + "/stdout";
  const std::string err = dir.path() + "/stderr";
  const int status = std::system((command + " >" + out + " 2>" + err).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Lines(out), Lines(err)};
}

TEST(CheckLevel, EveryLevelOfTheBuildListPasses) {
  std::ifstream in(DOORSTEP_SOURCE_DIR "/content/build.json");
  const auto levels = static_cast<int>(json::parse(in)["scenes"].size()) - 3;
  ASSERT_GT(levels, 0);
  TempFolder dir;
  const Outcome r =
      RunCommand("cd " DOORSTEP_SOURCE_DIR " && DOORSTEP_CHECK_LEVEL=" CHECK_LEVEL_BINARY " tools/check-level", dir);
  for (const std::string& line : r.err) ADD_FAILURE() << line;
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(static_cast<int>(r.out.size()), levels);
  for (const std::string& line : r.out)
    EXPECT_TRUE(line.starts_with("content/scenes/") && line.ends_with(": ok")) << line;
}

// A small street the checker was not written against: two houses, a walled yard, a kerb the
// player steps over on the way, and an exit.
constexpr float kBell2X = 6.0f + 0.9f;  // house2 at x 6, its bell 0.9 m along and 3.3 m in front
constexpr float kBell2Z = -6.0f + 3.3f;
constexpr float kExitX = 12.0f;
constexpr float kExitZ = 4.0f;

json Box(const std::string& id, float x, float y, float z, float sx, float sy, float sz) {
  return {{"id", id},
          {"layer", 9},
          {"transform", {{"position", {x, y, z}}}},
          {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {sx, sy, sz}}}}}}}};
}

json Street() {
  json objects = json::array();
  objects.push_back({{"id", "ground"},
                     {"name", "Ground"},
                     {"transform", {{"position", {0, -0.5, 0}}}},
                     {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {30, 1, 20}}}}}}}});
  objects.push_back(Box("wallN", 0, 1, 10, 30, 2, 0.5f));
  objects.push_back(Box("wallS", 0, 1, -10, 30, 2, 0.5f));
  objects.push_back(Box("wallW", -15, 1, 0, 0.5f, 2, 20));
  objects.push_back(Box("wallE", 15, 1, 0, 0.5f, 2, 20));
  objects.push_back({{"id", "house1"}, {"template", "House"}, {"transform", {{"position", {-4, 0, -6}}}}});
  objects.push_back({{"id", "house2"}, {"template", "House"}, {"transform", {{"position", {6, 0, -6}}}}});
  objects.push_back({{"id", "kerb"},
                     {"transform", {{"position", {-8, 0.12, 0}}}},
                     {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {1, 0.24, 20}}}}}}}});
  objects.push_back({{"id", "exit"},
                     {"transform", {{"position", {kExitX, 0, kExitZ}}}},
                     {"components",
                      {{{"type", "BoxCollider"},
                        {"enabled", false},
                        {"fields", {{"isTrigger", true}, {"center", {0, 1, 0}}, {"size", {3, 2, 3}}}}},
                       {{"type", "FinishPoint"}, {"fields", {{"finishTrigger", "exit"}}}}}}});
  objects.push_back({{"id", "player"}, {"tag", "Player"}, {"transform", {{"position", {-12, 0, 0}}}}});
  objects.push_back(
      {{"id", "level"},
       {"components",
        {{{"type", "LevelManager"}, {"fields", {{"targets", {"house1/bell", "house2/bell", "exit"}}}}}}}});
  return {{"name", "Generated"}, {"objects", objects}};
}

// Four boxes, 2 m high, closing a 2.1 m square around a point.
void WallIn(json& scene, const std::string& id, float x, float z) {
  auto& o = scene["objects"];
  o.push_back(Box(id + "A", x, 1, z - 1.2f, 3, 2, 0.3f));
  o.push_back(Box(id + "B", x, 1, z + 1.2f, 3, 2, 0.3f));
  o.push_back(Box(id + "C", x - 1.35f, 1, z, 0.3f, 2, 2.1f));
  o.push_back(Box(id + "D", x + 1.35f, 1, z, 0.3f, 2, 2.1f));
}

// A square fence of the given height around the exit's 3 m trigger.
void FenceExit(json& scene, float height) {
  auto& o = scene["objects"];
  const float y = height / 2;
  o.push_back(Box("fenceA", kExitX, y, kExitZ - 2.2f, 5, height, 0.3f));
  o.push_back(Box("fenceB", kExitX, y, kExitZ + 2.2f, 5, height, 0.3f));
  o.push_back(Box("fenceC", kExitX - 2.35f, y, kExitZ, 0.3f, height, 4.1f));
  o.push_back(Box("fenceD", kExitX + 2.35f, y, kExitZ, 0.3f, height, 4.1f));
}

json& Object(json& scene, const std::string& id) {
  for (json& o : scene["objects"])
    if (o.value("id", "") == id) return o;
  throw std::runtime_error("no object " + id);
}

struct Case {
  std::string name;
  std::function<void(json&)> change;
  std::string problem;  // empty: the level passes
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"Sound", [](json&) {}, ""},
      {"BellWalledIn", [](json& s) { WallIn(s, "cage", kBell2X, kBell2Z); },
       "bell 'house2/bell' cannot be reached on foot"},
      {"ExitWalledIn", [](json& s) { FenceExit(s, 2.0f); }, "the finish 'exit' cannot be reached on foot"},
      {"ExitBehindAWallTooHighToStepOver", [](json& s) { FenceExit(s, 0.3f); },
       "the finish 'exit' cannot be reached on foot"},
      {"DanglingRoutePoint",
       [](json& s) {
         Object(s, "house1")["overrides"] = {
             {"routeGate", {{"fields", {{"VehicleWaypoint", {{"nextPoint", "house1/nowhere"}}}}}}}};
       },
       "dangling reference: no object with id 'house1/nowhere'"},
      {"RoutePointInsideAnotherHouse",
       [](json& s) {
         Object(s, "house1")["overrides"] = {{"routeGate", {{"transform", {{"position", {10, 0, -1}}}}}}};
       },
       "route of 'House/Resident': point 'House/RouteGate' lies inside 'House/Walls'"},
      {"OneTarget", [](json& s) { Object(s, "level")["components"][0]["fields"]["targets"] = {"exit"}; },
       "LevelManager 'level' has 1 target; a level needs at least one bell and then the exit"},
      {"TargetThatIsNoBell",
       [](json& s) {
         Object(s, "level")["components"][0]["fields"]["targets"] = {"house1/bell", "wallN", "exit"};
       },
       "target 1 'wallN' has no BellRing"},
      {"LastTargetNotTheExit",
       [](json& s) {
         Object(s, "level")["components"][0]["fields"]["targets"] = {"house1/bell", "house2/bell"};
       },
       "the last target 'house2/bell' has no FinishPoint"},
      // Ids and names from the file reach the terminal escaped, one problem to a line.
      {"ControlCharactersInAnIdStayOnOneLine",
       [](json& s) {
         s["objects"].push_back(Box("post\x1b[2J\nBELL", 0, 1, 0, 0.3f, 2, 0.3f));
         Object(s, "level")["components"][0]["fields"]["targets"] = {"house1/bell", "post\x1b[2J\nBELL", "exit"};
       },
       "target 1 'post\\x1b[2J\\nBELL' has no BellRing"},
  };
  return cases;
}

class CheckLevelOnAGeneratedStreet : public testing::TestWithParam<Case> {};

TEST_P(CheckLevelOnAGeneratedStreet, ReportsEachFaultInOneLine) {
  const Case& c = GetParam();
  TempFolder dir;
  const std::string content = dir.path() + "/content";
  fs::copy(DOORSTEP_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  json scene = Street();
  c.change(scene);
  const std::string path = content + "/scenes/Generated.json";
  std::ofstream(path) << scene.dump(1);

  const Outcome r = RunCommand(std::string(CHECK_LEVEL_BINARY) + " --content " + content + " " + path, dir);
  if (c.problem.empty()) {
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, std::vector<std::string>{});
    EXPECT_EQ(r.out, std::vector<std::string>{path + ": ok"});
    return;
  }
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.empty());
  ASSERT_EQ(r.err.size(), 1u) << testing::PrintToString(r.err);
  EXPECT_TRUE(r.err[0].starts_with(path)) << r.err[0];
  EXPECT_NE(r.err[0].find(c.problem), std::string::npos) << r.err[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckLevelOnAGeneratedStreet, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
