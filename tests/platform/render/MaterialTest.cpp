/*
 * Checks how materials are read and how renderers share them. The first half feeds JSON text and
 * files through Parse, Load and LoadFile, and pins down defaults, limits and the exact error
 * messages. The second half gives two renderers one shared material and shows that asking for
 * material() makes a private copy on first use, so recolouring one leaves the other and the shared
 * original as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderTypes.h"

using namespace platform;

TEST(Material, ParsesEveryKeyAndDefaultsTheRest) {
  std::string error;
  auto m = Material::Parse(R"({"color": [0, 0, 1, 0.4], "emission": [0.2, 0, 0], "transparent": true, "hazard": true})",
                           "cone.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->color, (Color{0, 0, 1, 0.4f}));
  // A colour given as three numbers gets an alpha of 1; the four-number colour above keeps its own
  // 0.4.
  EXPECT_EQ(m->emissionColor, (Color{0.2f, 0, 0, 1}));
  EXPECT_TRUE(m->transparent);
  EXPECT_TRUE(m->hazard);
  // An empty object is a valid material, so every key is optional.
  auto plain = Material::Parse("{}", "plain.json", error);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->color, (Color{1, 1, 1, 1}));
  EXPECT_FALSE(plain->transparent);
  EXPECT_FALSE(plain->hazard);
}

TEST(Material, RefusesMalformedFilesNamingThePathThePlaceAndTheFault) {
  struct Case {
    const char* text;
    const char* error;  // after "materials/bad.json:"
  };
  // Places are line:column counted from 1 and point at the first character of the offending value:
  // in the third case the bracket of [1, 0] is column 11. Unknown and duplicate keys are placed at
  // the key itself, and a text that breaks off is placed just past its end, column 16 in the first
  // case.
  const Case cases[] = {
      {"{\"color\": [1, 0", "1:16: syntax error while parsing array - unexpected end of input; expected ']'"},
      {"[1, 2, 3]", "1:1: expected an object, found an array"},
      {"{\"color\": [1, 0]}", "1:11: /color: expected an array of 3 or 4 numbers"},
      {"{\"color\": [1, \"red\", 0]}", "1:15: /color/1: expected a number, found a string"},
      {"{\"transparent\": 1}", "1:17: /transparent: expected true or false, found an integer"},
      {"{\"name\": 7}", "1:10: /name: expected a string, found an integer"},
      {"{\"hazard\": \"yes\"}", "1:12: /hazard: expected true or false, found a string"},
      // Past the float range a conversion is undefined; past the double range the parser throws.
      {"{\"color\": [1e300, 0, 0]}", "1:12: /color/0: number out of range for a float"},
      {"{\"emission\": [0, 0, -3.5e38]}", "1:21: /emission/2: number out of range for a float"},
      {"{\"unlit\": 1e300}", "1:11: /unlit: number out of range for a float"},
      {"{\"color\": [1e999, 0, 0]}", "1:12: number overflow parsing '1e999'"},
      // A misspelt key was once taken silently, and the material kept its default colour.
      {"{\n  \"colour\": [1, 0, 0]\n}",
       "2:3: unknown key 'colour' (a material takes color, emission, transparent, unlit, hazard, name)"},
      {"{\"color\": [1, 0, 0], \"color\": [0, 1, 0]}", "1:22: duplicate key 'color'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Material::Parse(c.text, "materials/bad.json", error)) << c.text;
    // The whole message is compared, so a change of wording, or of the list of known keys, has to
    // be made here too.
    EXPECT_EQ(error, std::string("materials/bad.json:") + c.error);
  }
  std::string error;
  // A number that fits a float but lies outside the share's range is clamped rather than refused:
  // 3 becomes 1, while 1e300 above is an error.
  auto m = Material::Parse(R"({"unlit": 3})", "materials/bright.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->unlit, 1.0f) << "unlit is a share, kept within 0 to 1";
}

TEST(Material, LoadsAsAnAssetByKind) {
  platform::RegisterRenderTypes();
  const std::string dir = testing::TempDir();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load below.
  std::ofstream(dir + "/red.json") << R"({"color": [1, 0, 0]})";
  Assets::SetRoot(dir);
  std::string error;
  // The path is relative to the root set above; the file itself was written under the full folder
  // name.
  auto m = Assets::Load<Material>("red.json", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->color, (Color{1, 0, 0, 1}));
  EXPECT_FALSE(Assets::Load<Material>("missing.json", error));
  EXPECT_NE(error.find("missing.json: cannot open"), std::string::npos) << error;
}

// Opening a pipe for reading normally blocks until someone writes to it, and /dev/zero never ends.
// The kind of file therefore has to be checked before any reading, or this test would hang instead
// of failing.
TEST(Material, SpecialFilesAreRefusedWithoutReading) {
  const std::string fifo = testing::TempDir() + "/material-fifo.json";
  // A pipe left by an interrupted run would make mkfifo fail, because the path would already
  // exist.
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    std::string error;
    EXPECT_FALSE(Material::LoadFile(path, error)) << path;
    EXPECT_EQ(error, path + ": cannot read the material file: not a regular file");
  }
  std::remove(fifo.c_str());
}

TEST(Material, OwnMaterialLeavesOtherRenderersOfTheSharedOneAlone) {
  Engine engine;
  auto shared = std::make_shared<Material>(Color{0, 1, 0, 0.5f}, true);
  auto& a = engine.CreateObject("coneA").AddComponent<MeshRenderer>();
  auto& b = engine.CreateObject("coneB").AddComponent<MeshRenderer>();
  a.sharedMaterial = shared;
  b.sharedMaterial = shared;
  // The call swaps the renderer's sharedMaterial for its own copy and returns that, so the new
  // colour shows through a.sharedMaterial but not through b's or the original.
  a.material().color = Color{1, 0, 0, 0.5f};
  EXPECT_EQ(a.sharedMaterial->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(b.sharedMaterial->color, (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(shared->color, (Color{0, 1, 0, 0.5f}));
  EXPECT_TRUE(a.sharedMaterial->transparent) << "the copy keeps the other settings";
  // Addresses are compared, not contents: a second copy would look equal but would lose changes
  // made through an earlier reference.
  Material* first = &a.material();
  EXPECT_EQ(first, &a.material()) << "copied once, not on every access";
  // Replacing the shared material makes the next access copy the new one.
  a.sharedMaterial = shared;
  // The earlier private copy must not be mistaken for a copy of the newly assigned material, so
  // the colour is back to the shared green instead of red.
  EXPECT_NE(&a.material(), shared.get());
  EXPECT_EQ(a.material().color, (Color{0, 1, 0, 0.5f}));
}

TEST(Material, EachProjectorOwnsItsAlarmColour) {
  Engine engine;
  auto shared = std::make_shared<Material>(Color{0.3f, 0.3f, 0.3f, 1}, true);
  auto& a = engine.CreateObject("camA").AddComponent<Projector>();
  auto& b = engine.CreateObject("camB").AddComponent<Projector>();
  a.sharedMaterial = b.sharedMaterial = shared;
  // Both projectors ask for their own material, so there are now three separate objects: two
  // copies and the untouched grey original.
  a.material().color = Color{1, 1, 1, 1};
  b.material().color = Color{1, 0, 0, 1};
  EXPECT_EQ(a.sharedMaterial->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(b.sharedMaterial->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(shared->color, (Color{0.3f, 0.3f, 0.3f, 1}));
}
