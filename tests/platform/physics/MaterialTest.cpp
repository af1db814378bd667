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
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  TempFolder dir{"doorstep-material"};
};

TEST_F(MaterialFiles, LoadsThroughAssets) {
  Write("ice.json", R"({"dynamicFriction": 0.05, "staticFriction": 0.1, "bounciness": 0.3,
                        "frictionCombine": "Minimum", "bounceCombine": "Maximum"})");
  std::string error;
  auto m = Assets::Load<PhysicMaterial>("ice.json", error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->name, "ice");
  EXPECT_FLOAT_EQ(m->dynamicFriction, 0.05f);
  EXPECT_FLOAT_EQ(m->staticFriction, 0.1f);
  EXPECT_FLOAT_EQ(m->bounciness, 0.3f);
  EXPECT_EQ(m->frictionCombine, PhysicMaterialCombine::Minimum);
  EXPECT_EQ(m->bounceCombine, PhysicMaterialCombine::Maximum);
}

TEST_F(MaterialFiles, BadFilesNameThePathAndTheFault) {
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"{\"dynamicFriction\": ", "not valid JSON"},
      {"[1, 2]", "expected an object"},
      {"{\"dynamicFriction\": \"high\"}", "\"dynamicFriction\" must be a number"},
      {"{\"staticFriction\": -1}", "\"staticFriction\" must be a number of at least 0"},
      {"{\"frictionCombine\": \"Sum\"}", "\"frictionCombine\" must be one of"},
      {"{\"friction\": 1}", "unknown key \"friction\""},
      {"{\"dynamicFriction\": 1e300}", "\"dynamicFriction\" must be a number of at least 0 and within the float range"},
      {"{\"bounciness\": 1e999}", "not valid JSON: number overflow parsing '1e999'"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "bad" + std::to_string(i++) + ".json";
    Write(name, c.text);
    std::string error;
    EXPECT_EQ(Assets::Load<PhysicMaterial>(name, error), nullptr) << c.text;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(Assets::Load<PhysicMaterial>("missing.json", error), nullptr);
  EXPECT_NE(error.find("missing.json"), std::string::npos);
}

}  // namespace
