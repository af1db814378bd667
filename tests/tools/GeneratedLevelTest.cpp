// A street built here from a seed, one the tools were never tuned on: the autopilot beats it,
// check-level finds the bell that the test walls in, and values in it far past any floor leave
// the autopilot playing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace generated_street {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

json Block(const std::string& id, float x, float y, float z, float sx, float sy, float sz, const char* material) {
  return {{"id", id},
          {"layer", 9},
          {"transform", {{"position", {x, y, z}}, {"scale", {sx, sy, sz}}}},
          {"components",
           {{{"type", "MeshFilter"}, {"fields", {{"primitive", "Box"}}}},
            {{"type", "MeshRenderer"}, {"fields", {{"material", material}}}},
            {{"type", "BoxCollider"}}}}};
}

struct Layout {
  json scene;
  std::vector<std::string> bells;  // "houseN/bell", in ringing order
  std::vector<std::pair<float, float>> bellPlaces;
};

// The first level's camera, HUD, player and managers around a new street: its length, the
// houses on both sides, crates and a hedge, a camera pole and the exit all come from the seed.
Layout Generate(unsigned seed) {
  std::mt19937 rng(seed);
  const auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  const auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };

  json base = ReadJson(DOORSTEP_SOURCE_DIR "/content/scenes/Level1.json");
  const std::vector<std::string> street = {"ground",    "road",      "pavement", "wallBack", "wallLeft",
                                           "wallRight", "wallFront", "exit",     "bystander"};
  json objects = json::array();
  json exit, level;
  for (json& o : base["objects"]) {
    const std::string id = o.value("id", "");
    if (id == "exit") exit = o;
    if (id.starts_with("house") || id.starts_with("lamp") ||
        std::find(street.begin(), street.end(), id) != street.end())
      continue;
    objects.push_back(o);
  }

  const int houses = 3 + static_cast<int>(rng() % 2);
  const float spacing = uniform(11.0f, 14.0f);
  const float length = spacing * static_cast<float>(houses) + 16.0f;  // x from 0 to length
  const float north = 16.0f;
  const float south = -10.0f;
  const float mid = length / 2;
  objects.push_back(
      {{"id", "ground"},
       {"name", "Ground"},
       {"transform",
        {{"position", {mid, 0, (north + south) / 2}}, {"scale", {length / 10 + 0.2f, 1, (north - south) / 10 + 0.2f}}}},
       {"components",
        {{{"type", "MeshFilter"}, {"fields", {{"primitive", "Plane"}}}},
         {{"type", "MeshRenderer"}, {"fields", {{"material", "materials/Ground.json"}}}},
         {{"type", "BoxCollider"}, {"fields", {{"center", {0, -0.5, 0}}, {"size", {10, 1, 10}}}}}}}});
  objects.push_back(Block("wallN", mid, 1, north, length + 1, 2, 1, "materials/Hedge.json"));
  objects.push_back(Block("wallS", mid, 1, south, length + 1, 2, 1, "materials/Hedge.json"));
  objects.push_back(Block("wallW", 0, 1, (north + south) / 2, 1, 2, north - south, "materials/Hedge.json"));
  objects.push_back(Block("wallE", length, 1, (north + south) / 2, 1, 2, north - south, "materials/Hedge.json"));

  Layout s;
  for (int k = 0; k < houses; ++k) {
    const std::string id = "house" + std::to_string(k + 1);
    const float x = 10.0f + spacing * static_cast<float>(k) + uniform(-1.5f, 1.5f);
    // Most houses face the street from the north; some from the south.
    const bool facesNorth = k > 0 && chance(0.35);
    const float z = facesNorth ? -2.5f : 8.0f;
    objects.push_back({{"id", id},
                       {"template", "House"},
                       {"name", "House " + std::to_string(k + 1)},
                       {"transform", {{"position", {x, 0, z}}, {"rotation", {0, facesNorth ? 0 : 180, 0}}}}});
    s.bells.push_back(id + "/bell");
    // The bell stands 0.9 m along and 3.3 m out from the house's middle, as the house is turned.
    s.bellPlaces.emplace_back(facesNorth ? x + 0.9f : x - 0.9f, facesNorth ? z + 3.3f : z - 3.3f);
  }
  // Crates on the pavement and a stretch of hedge: low enough to see over for nobody.
  for (int k = 0; k < 3; ++k)
    objects.push_back(Block("crate" + std::to_string(k), uniform(6, length - 6), 0.5f, uniform(-6.5f, -5.0f), 1, 1, 1,
                            "materials/Hedge.json"));
  objects.push_back(Block("hedge", uniform(length * 0.3f, length * 0.6f), 0.6f, uniform(12.0f, 13.5f), uniform(3, 6),
                          1.2f, 0.8f, "materials/Hedge.json"));
  if (chance(0.7))
    objects.push_back(
        {{"id", "cctv"},
         {"template", "CCTV"},
         {"transform", {{"position", {uniform(length * 0.4f, length * 0.7f), 0, -8.5f}}, {"rotation", {0, 0, 0}}}}});

  exit["transform"]["position"] = {length - 4, 0, uniform(-4.0f, 0.0f)};
  objects.push_back(exit);
  for (json& o : objects) {
    if (o.value("id", "") == "player") o["transform"]["position"] = {3, 0, uniform(-3.0f, 2.0f)};
    if (o.value("id", "") == "level") {
      json targets = s.bells;
      targets.push_back("exit");
      o["components"][0]["fields"]["targets"] = targets;
    }
  }
  s.scene = {{"name", "Generated"}, {"objects", objects}};
  return s;
}

// A copy of the content whose build list holds the generated street as its only level.
std::string ContentWith(const Layout& street, const TempFolder& dir) {
  const std::string content = dir.path() + "/content";
  fs::copy(DOORSTEP_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  std::ofstream(content + "/scenes/Generated.json") << street.scene.dump(1);
  std::ofstream(content + "/build.json") << json{
      {"scenes", {"scenes/StartUp.json", "scenes/MainMenu.json", "scenes/Generated.json", "scenes/Play.json"}}};
  return content;
}

class GeneratedStreet : public testing::TestWithParam<unsigned> {};

TEST_P(GeneratedStreet, TheAutopilotBeatsIt) {
  const Layout street = Generate(GetParam());
  TempFolder dir;
  const std::string content = ContentWith(street, dir);
  const ProgramResult check =
      RunProgram({CHECK_LEVEL_BINARY, "--content", content, content + "/scenes/Generated.json"});
  ASSERT_EQ(check.exitCode, 0) << check.Describe();

  const std::string trace = dir / "trace.jsonl";
  const ProgramResult run =
      RunProgram({DOORSTEP_BINARY, "--headless", "--content", content, "--scene", "2", "--seed", "0", "--seconds",
                  "240", "--autopilot", "--data-dir", dir / "data", "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << run.Describe();
  std::vector<std::string> states;
  int bells = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const json e = json::parse(line);
    if (e["event"] == "state") states.push_back(e["new"]);
    if (e["event"] == "text" && e["object"] == "BellStats" &&
        e["text"].get<std::string>().starts_with(std::to_string(street.bells.size()) + "/"))
      ++bells;
  }
  EXPECT_EQ(std::count(states.begin(), states.end(), "LevelFailed"), 0) << "caught; trace in " << trace;
  EXPECT_EQ(std::count(states.begin(), states.end(), "LevelCompleted"), 1);
  EXPECT_EQ(bells, 1) << "the last bell's count was not shown once";
  if (HasFailure() || std::getenv("KEEP_GENERATED")) {
    // Keep the street and the trace for a look.
    fs::copy(dir.path(), "/tmp/generated-street-" + std::to_string(GetParam()),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

TEST_P(GeneratedStreet, CheckLevelFindsTheBellThatIsWalledIn) {
  Layout street = Generate(GetParam());
  // A 2 m fence on all four sides of the second bell.
  const auto [x, z] = street.bellPlaces[1];
  auto& o = street.scene["objects"];
  o.push_back(Block("cageA", x, 1, z - 1.3f, 3.2f, 2, 0.3f, "materials/Hedge.json"));
  o.push_back(Block("cageB", x, 1, z + 1.3f, 3.2f, 2, 0.3f, "materials/Hedge.json"));
  o.push_back(Block("cageC", x - 1.45f, 1, z, 0.3f, 2, 2.3f, "materials/Hedge.json"));
  o.push_back(Block("cageD", x + 1.45f, 1, z, 0.3f, 2, 2.3f, "materials/Hedge.json"));
  TempFolder dir;
  const std::string content = ContentWith(street, dir);
  const std::string path = content + "/scenes/Generated.json";
  const ProgramResult check = RunProgram({CHECK_LEVEL_BINARY, "--content", content, path});
  EXPECT_EQ(check.exitCode, 1) << check.failure;
  EXPECT_EQ(check.err, path + ": bell '" + street.bells[1] + "' cannot be reached on foot\n");
}

TEST(GeneratedStreetWithoutGround, TheAutopilotSaysOnceThatItCannotPlayAndStandsStill) {
  Layout street = Generate(7);
  for (json& o : street.scene["objects"])
    if (o.value("name", "") == "Ground") o["name"] = "Lawn";
  TempFolder dir;
  const std::string content = ContentWith(street, dir);
  const ProgramResult run = RunProgram({DOORSTEP_BINARY, "--headless", "--content", content, "--scene", "2",
                                        "--seconds", "3", "--autopilot", "--data-dir", dir / "data"});
  EXPECT_EQ(run.exitCode, 0) << run.Describe();
  std::size_t lines = 0;
  for (std::size_t at = run.err.find("autopilot: "); at != std::string::npos; at = run.err.find("autopilot: ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << run.err;
  EXPECT_NE(run.err.find("no \"Ground\""), std::string::npos) << run.err;
}

// A street with a radar by the first house, and one value of the level file pushed to the far end
// of what a level may hold (farther is refused when it loads): the autopilot still plays it, over
// the cells of its floor, to the first bell.
struct FarValue {
  const char* name;
  const char* id;  // the object whose overrides take the patch
  const char* patch;
};

void PrintTo(const FarValue& v, std::ostream* os) { *os << v.name; }

class GeneratedStreetWithAFarValue : public testing::TestWithParam<FarValue> {};

TEST_P(GeneratedStreetWithAFarValue, TheAutopilotStillPlaysIt) {
  Layout street = Generate(7);
  const auto [bellX, bellZ] = street.bellPlaces[0];
  street.scene["objects"].push_back(
      {{"id", "radar1"},
       {"template", "Radar"},
       {"transform", {{"position", {bellX + 3, 0, bellZ - 4}}}},
       {"overrides", {{"radar", {{"fields", {{"Radar", {{"_AI", "house1/resident"}}}}}}}}}});
  bool patched = false;
  for (json& o : street.scene["objects"])
    if (o.value("id", "") == GetParam().id) {
      o["overrides"].merge_patch(json::parse(GetParam().patch));
      patched = true;
    }
  ASSERT_TRUE(patched);
  TempFolder dir;
  const std::string content = ContentWith(street, dir);
  const std::string trace = dir.path() + "/trace.jsonl";
  const ProgramResult run =
      RunProgram({DOORSTEP_BINARY, "--headless", "--content", content, "--scene", "2", "--seed", "0", "--seconds", "30",
                  "--autopilot", "--data-dir", dir / "data", "--trace", trace});
  ASSERT_EQ(run.exitCode, 0) << run.Describe();
  EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  int rings = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (const json e = json::parse(line); e["event"] == "autopilot" && e.value("press", "") == "RingBellButton")
      ++rings;
  EXPECT_GE(rings, 1) << "trace in " << trace;
}

INSTANTIATE_TEST_SUITE_P(
    Values, GeneratedStreetWithAFarValue,
    testing::Values(FarValue{"ConeRadius", "house1",
                             R"({"fieldOfView": {"fields": {"FieldOfView": {"viewRadius": 100}}}})"},
                    FarValue{"RadarDistance", "radar1", R"({"radar": {"fields": {"Radar": {"viewDistance": 100}}}})"},
                    FarValue{"RadarSpin", "radar1", R"({"radar": {"fields": {"Radar": {"radarRotationSpeed": 10}}}})"},
                    FarValue{"RoutePoint", "house1", R"({"routeGate": {"transform": {"position": [-30, 0, 5.6]}}})"}),
    [](const testing::TestParamInfo<FarValue>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedStreet,
                         testing::Values(7u, 1234u, 20261224u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u, 10u, 11u, 12u, 13u,
                                         14u));

}  // namespace generated_street
