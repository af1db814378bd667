/*
 * Runs the level checker as a separate program and judges it by its exit code, its output lines
 * and the pictures it draws. The first tests give it the project's own build list and a map folder
 * that cannot be made. The rest start from one small street that passes, let each case change one
 * thing in it, write it into a copy of the content and expect exactly one problem line. The
 * unchanged street is a case as well, so a fault in the street itself shows up there.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(CheckLevel, EveryLevelOfTheBuildListPasses) {
  std::ifstream in(DOORSTEP_SOURCE_DIR "/content/build.json");
  // Three scenes of the list are not levels: the first two and the last, the same ones the map
  // test's loop passes over. A list of four scenes thus has one level.
  const auto levels = static_cast<int>(json::parse(in)["scenes"].size()) - 3;
  // Without this, a list with no levels would let the test pass on no output at all.
  ASSERT_GT(levels, 0);
  // The program's path is relative and counts from the source folder it is started in; the
  // variable hands it the path of the checker that was built.
  const ProgramResult r = RunProgram(
      {"tools/check-level"}, ProgramOptions().Set("DOORSTEP_CHECK_LEVEL", CHECK_LEVEL_BINARY).In(DOORSTEP_SOURCE_DIR));
  for (const std::string& line : r.ErrLines()) ADD_FAILURE() << line;
  EXPECT_EQ(r.exitCode, 0) << r.failure;
  ASSERT_EQ(static_cast<int>(r.OutLines().size()), levels);
  for (const std::string& line : r.OutLines())
    EXPECT_TRUE(line.starts_with("content/scenes/") && line.ends_with(": ok")) << line;
}

// A PNG's size from its header; zero when the file is no PNG.
std::pair<int, int> PngSize(const std::string& path) {
  // A PNG opens with 8 signature bytes, then the IHDR chunk: 4 bytes of length, 4 of type at 12,
  // the width at 16 and the height at 20. A missing or short file fails the read and gives zeros.
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || std::string(reinterpret_cast<char*>(h + 1), 3) != "PNG" ||
      std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR")
    return {0, 0};
  // PNG numbers have their highest byte first: 00 00 02 F8 is 2 * 256 + 248 = 760.
  const auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

TEST(CheckLevel, TheMapDrawsEveryLevelOfTheBuildListIntoItsOwnPicture) {
  std::ifstream in(DOORSTEP_SOURCE_DIR "/content/build.json");
  const json scenes = json::parse(in)["scenes"];
  const TempFolder dir("doorstep-maps");
  const std::string maps = dir / "maps/new";  // made when missing
  const ProgramResult r =
      RunProgram({"tools/check-level", "--map", maps},
                 ProgramOptions().Set("DOORSTEP_CHECK_LEVEL", CHECK_LEVEL_BINARY).In(DOORSTEP_SOURCE_DIR));
  EXPECT_EQ(r.exitCode, 0) << r.Describe();
  EXPECT_EQ(r.OutLines().size(), scenes.size() - 3) << "the checks report as they do without --map";
  // Written as i + 1 < size() because size() is unsigned: subtracting from it would wrap round for
  // an empty list.
  for (std::size_t i = 2; i + 1 < scenes.size(); ++i) {
    const std::string name = fs::path(scenes[i].get<std::string>()).stem().string();
    // A picture that was never written comes back as 0 by 0 and fails both bounds below.
    const auto [width, height] = PngSize(maps + "/" + name + ".png");
    EXPECT_GE(width, 760) << name;
    EXPECT_GE(height, 300) << name;
  }
}

TEST(CheckLevel, AMapFolderThatCannotBeMadeIsOneLine) {
  const TempFolder dir("doorstep-maps");
  // A plain file stands where the path needs a folder, so "file/maps" cannot be made whatever
  // rights the test runs with.
  std::ofstream(dir / "file") << "in the way";
  const ProgramResult r = RunProgram({CHECK_LEVEL_BINARY, "--map", dir / "file/maps", "2"});
  EXPECT_EQ(r.exitCode, 1);
  ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
  EXPECT_EQ(r.ErrLines()[0].rfind("--map: cannot make the folder " + (dir / "file/maps"), 0), 0u) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// A small street the checker was not written against: two houses, a walled yard, a kerb the
// player steps over on the way, and an exit.
constexpr float kBell2X = 6.0f + 0.9f;  // house2 at x 6, its bell 0.9 m along and 3.3 m in front
// House2's bell is at (6.9, -2.7). These values repeat the house's position in Street(): move the
// house alone and the cage closes around empty ground.
constexpr float kBell2Z = -6.0f + 3.3f;
constexpr float kExitX = 12.0f;
constexpr float kExitZ = 4.0f;

// The position is the middle of the box and the sizes are full lengths, so y 1 with sy 2 reaches
// from the ground to 2 m.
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
  // The kerb runs the full 20 m depth of the ground between the player at x -12 and every target,
  // so it cannot be walked around. It is 0.24 m high and must be stepped over; FenceExit's 0.3 m
  // must not be.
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
  // The order matters: bells first, the exit last. Cases below break this rule.
  objects.push_back(
      {{"id", "level"},
       {"components",
        {{{"type", "LevelManager"}, {"fields", {{"targets", {"house1/bell", "house2/bell", "exit"}}}}}}}});
  return {{"name", "Generated"}, {"objects", objects}};
}

// Four boxes, 2 m high, closing a 2.1 m square around a point.
void WallIn(json& scene, const std::string& id, float x, float z) {
  auto& o = scene["objects"];
  // A and B have their inner faces 1.2 - 0.15 = 1.05 m from the point, and C and D, 2.1 m long,
  // just fill the space between them. Shortening any box would open a gap.
  o.push_back(Box(id + "A", x, 1, z - 1.2f, 3, 2, 0.3f));
  o.push_back(Box(id + "B", x, 1, z + 1.2f, 3, 2, 0.3f));
  o.push_back(Box(id + "C", x - 1.35f, 1, z, 0.3f, 2, 2.1f));
  o.push_back(Box(id + "D", x + 1.35f, 1, z, 0.3f, 2, 2.1f));
}

// A square fence of the given height around the exit's 3 m trigger.
void FenceExit(json& scene, float height) {
  auto& o = scene["objects"];
  // Half the height puts the foot of the fence on the ground. Its inner faces are at least 2.05 m
  // from the exit's middle, while the trigger reaches 1.5 m, so the fence stands clear of it.
  const float y = height / 2;
  o.push_back(Box("fenceA", kExitX, y, kExitZ - 2.2f, 5, height, 0.3f));
  o.push_back(Box("fenceB", kExitX, y, kExitZ + 2.2f, 5, height, 0.3f));
  o.push_back(Box("fenceC", kExitX - 2.35f, y, kExitZ, 0.3f, height, 4.1f));
  o.push_back(Box("fenceD", kExitX + 2.35f, y, kExitZ, 0.3f, height, 4.1f));
}

// Gives a reference into the scene, so that a case edits it in place; adding objects afterwards
// may leave it dangling. An unknown id throws, or a mistyped case would change nothing unnoticed.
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

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A static inside the function is built on the first call, so the list is ready when the suite
// below is set up before main.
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
         // House1 stands at (-4, -6), so this offset puts the point at (6, -7), within the walls
         // of house2 at (6, -6).
         Object(s, "house1")["overrides"] = {{"routeGate", {{"transform", {{"position", {10, 0, -1}}}}}}};
       },
       "route of 'House/Resident': point 'House/RouteGate' lies inside 'House/Walls'"},
      {"OneTarget", [](json& s) { Object(s, "level")["components"][0]["fields"]["targets"] = {"exit"}; },
       "LevelManager 'level' has 1 target; a level needs at least one bell and then the exit"},
      {"TargetThatIsNoBell",
       [](json& s) {
         // Targets are counted from 0 in the message: wallN, second in the list, is target 1.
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
         // The box is added before Object() is called, as growing the array could move the objects
         // its reference points to.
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
  // The street uses the House template, so it needs the rest of the content around it; a copy
  // keeps the source tree unchanged.
  fs::copy(DOORSTEP_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  json scene = Street();
  c.change(scene);
  const std::string path = content + "/scenes/Generated.json";
  std::ofstream(path) << scene.dump(1);

  // Drawn as well: a level with problems gets its picture, and says each problem once.
  const ProgramResult r = RunProgram({CHECK_LEVEL_BINARY, "--content", content, "--map", dir / "maps", path});
  const std::vector<std::string> err = r.ErrLines();
  // A dangling reference stops the level from loading, so that case alone must leave no picture;
  // PngSize then gives a width of 0.
  const bool loads = c.problem.find("dangling reference") == std::string::npos;
  EXPECT_EQ(PngSize(dir / "maps/Generated.png").first > 0, loads) << "a picture of every level that loads";
  if (c.problem.empty()) {
    EXPECT_EQ(r.exitCode, 0) << r.failure;
    EXPECT_EQ(err, std::vector<std::string>{});
    EXPECT_EQ(r.OutLines(), std::vector<std::string>{path + ": ok"});
    return;
  }
  EXPECT_EQ(r.exitCode, 1) << r.failure;
  EXPECT_TRUE(r.out.empty()) << r.out;
  // One line also means that the fault sets off no further reports and that a newline in an id was
  // escaped. The check must stop the test here, since err[0] is read next.
  ASSERT_EQ(err.size(), 1u) << testing::PrintToString(err);
  EXPECT_TRUE(err[0].starts_with(path)) << err[0];
  EXPECT_NE(err[0].find(c.problem), std::string::npos) << err[0];
}

// The case names become part of the test names, which may hold only letters, digits and
// underscores and must differ from each other.
INSTANTIATE_TEST_SUITE_P(Cases, CheckLevelOnAGeneratedStreet, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
