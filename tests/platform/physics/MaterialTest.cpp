/*
 * Checks how two coefficients are combined under a pair of modes, and how a physics material is
 * read from a JSON file. The file tests share a fixture that points the asset root at a temporary
 * folder, so a test writes a file there and then loads it by its bare name. A good file yields a
 * material, a bad one yields null and an error text that is compared in full.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsTypes.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::Assets;
using platform::PhysicMaterial;
using platform::PhysicMaterialCombine;

// The pairs rank the modes Average, Minimum, Multiply, Maximum, weakest first; where the two sides
// differ, the stronger decides. For 0.2 and 0.6 the modes give 0.4, 0.2, 0.12 and 0.6, so the
// number alone tells which one was applied.
TEST(PhysicMaterial, CombineModesAndTheirPrecedence) {
  struct Case {
    PhysicMaterialCombine a, b;
    float expected;
  } cases[] = {
      {PhysicMaterialCombine::Average, PhysicMaterialCombine::Average, 0.4f},
      {PhysicMaterialCombine::Minimum, PhysicMaterialCombine::Average, 0.2f},
      {PhysicMaterialCombine::Average, PhysicMaterialCombine::Multiply, 0.12f},
      {PhysicMaterialCombine::Maximum, PhysicMaterialCombine::Minimum, 0.6f},
      {PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Minimum, 0.12f},
      {PhysicMaterialCombine::Multiply, PhysicMaterialCombine::Maximum, 0.6f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, 0.6f, c.a, c.b), c.expected);
  EXPECT_FLOAT_EQ(PhysicMaterial::Default().dynamicFriction, 0.6f);
}

class MaterialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegisterPhysicsTypes();
    Assets::SetRoot(dir.path());
    Assets::ClearCache();
  }
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before a test loads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  TempFolder dir{"doorstep-material"};
};

TEST_F(MaterialFiles, LoadsThroughAssets) {
  Write("ice.json", R"({"dynamicFriction": 0.05, "staticFriction": 0.1, "bounciness": 0.3,
                        "frictionCombine": "Minimum", "bounceCombine": "Maximum"})");
  std::string error;
  auto m = Assets::Load<PhysicMaterial>("ice.json", error);
  ASSERT_NE(m, nullptr) << error;
  // The JSON holds no name, so the material takes the file's name without its extension.
  EXPECT_EQ(m->name, "ice");
  EXPECT_FLOAT_EQ(m->dynamicFriction, 0.05f);
  EXPECT_FLOAT_EQ(m->staticFriction, 0.1f);
  EXPECT_FLOAT_EQ(m->bounciness, 0.3f);
  EXPECT_EQ(m->frictionCombine, PhysicMaterialCombine::Minimum);
  EXPECT_EQ(m->bounceCombine, PhysicMaterialCombine::Maximum);
}

// Places are line:column, counted from 1: in the "high" case the value starts after 20 characters,
// hence 1:21, while an unknown key is placed at the key itself, 1:2. 1e300 parses as a double but
// does not fit a float; 1e999 already fails in the parser, so its message has no key.
TEST_F(MaterialFiles, BadFilesNameThePathThePlaceAndTheFault) {
  struct Case {
    const char* text;
    const char* error;  // after "PATH:"
  } cases[] = {
      {"{\"dynamicFriction\": ",
       "1:21: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
      {"[1, 2]", "1:1: expected an object, found an array"},
      {"{\"dynamicFriction\": \"high\"}", "1:21: /dynamicFriction: expected a number, found a string"},
      {"{\"staticFriction\": -1}", "1:20: /staticFriction: expected a number of at least 0"},
      {"{\"frictionCombine\": \"Sum\"}", "1:21: /frictionCombine: expected one of Average, Minimum, Multiply, Maximum"},
      {"{\"friction\": 1}",
       "1:2: unknown key 'friction' (a physics material takes dynamicFriction, staticFriction, bounciness, "
       "frictionCombine, bounceCombine, name)"},
      {"{\"dynamicFriction\": 1e300}", "1:21: /dynamicFriction: number out of range for a float"},
      {"{\"bounciness\": 1e999}", "1:16: number overflow parsing '1e999'"},
  };
  // A number in the name gives every case its own file, so no case can be answered from an earlier
  // one.
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "bad" + std::to_string(i++) + ".json";
    Write(name, c.text);
    std::string error;
    EXPECT_EQ(Assets::Load<PhysicMaterial>(name, error), nullptr) << c.text;
    EXPECT_EQ(error, (dir / name) + ":" + c.error);
  }
  std::string error;
  EXPECT_EQ(Assets::Load<PhysicMaterial>("missing.json", error), nullptr);
  EXPECT_EQ(error, (dir / "missing.json") + ": cannot open the physics material");
}

}  // namespace
