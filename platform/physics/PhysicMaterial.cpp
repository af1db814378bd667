/*
 * Reads friction and bounce settings from JSON and combines the values of two touching surfaces.
 * FromJson takes text and the registered loader takes a path, but both start from a material named
 * after its file and pass the parsed root to the same Read, under the same limits. Keys that are
 * absent leave the defaults in place.
 */
#include "platform/physics/PhysicMaterial.h"

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/core/Reflect.h"
#include "platform/core/StrictJson.h"

namespace platform {

DOORSTEP_ENUM(PhysicMaterialCombine) {
  e.Value("Average", PhysicMaterialCombine::Average);
  e.Value("Minimum", PhysicMaterialCombine::Minimum);
  e.Value("Multiply", PhysicMaterialCombine::Multiply);
  e.Value("Maximum", PhysicMaterialCombine::Maximum);
}

namespace {
constexpr StrictJson::Limits kLimits{64 * 1024, 32};  // a material is a handful of numbers

// Ranks the modes for Combine. The enum's own numbers can't serve, because there Multiply is 1 and
// Minimum is 2, while Multiply has to win over Minimum.
int Priority(PhysicMaterialCombine m) {
  switch (m) {
    case PhysicMaterialCombine::Average: return 0;
    case PhysicMaterialCombine::Minimum: return 1;
    case PhysicMaterialCombine::Multiply: return 2;
    case PhysicMaterialCombine::Maximum: return 3;
  }
  return 0;
}

// The match is exact and case-sensitive; out is left untouched when nothing matches.
bool ParseCombine(const std::string& s, PhysicMaterialCombine& out) {
  static const std::pair<const char*, PhysicMaterialCombine> names[] = {{"Average", PhysicMaterialCombine::Average},
                                                                        {"Minimum", PhysicMaterialCombine::Minimum},
                                                                        {"Multiply", PhysicMaterialCombine::Multiply},
                                                                        {"Maximum", PhysicMaterialCombine::Maximum}};
  for (auto& [n, v] : names)
    if (s == n) {
      out = v;
      return true;
    }
  return false;
}
}  // namespace

const PhysicMaterial& PhysicMaterial::Default() {
  static const PhysicMaterial def("Default");
  return def;
}

float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB) {
  // The higher rank decides for both sides, whichever order they come in. Values 0.5 with Minimum
  // and 0.4 with Multiply are multiplied to 0.2, where Minimum would have given 0.4.
  const PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
  switch (mode) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

namespace {

// A material is named after its file unless it says otherwise.
std::shared_ptr<PhysicMaterial> NamedAfter(const std::string& path) {
  // With no slash the whole path is the file name. Only the last extension is cut below, so
  // "surfaces/ice.v2.json" gives "ice.v2".
  const auto slash = path.find_last_of('/');
  auto material = std::make_shared<PhysicMaterial>(path.substr(slash == std::string::npos ? 0 : slash + 1));
  if (const auto dot = material->name.rfind('.'); dot != std::string::npos) material->name.resize(dot);
  return material;
}

void Read(const StrictJson::Node& root, PhysicMaterial& material) {
  const auto file =
      root.Members({"dynamicFriction", "staticFriction", "bounciness", "frictionCombine", "bounceCombine", "name"},
                   "a physics material");
  const auto amount = [&](const char* key, float& out) {
    if (auto v = file.Find(key)) {
      out = v->Float();
      if (out < 0.0f) v->Fail("expected a number of at least 0");
    }
  };
  amount("dynamicFriction", material.dynamicFriction);
  amount("staticFriction", material.staticFriction);
  amount("bounciness", material.bounciness);
  // Bounciness above 1 is lowered to 1 without an error, so 1.5 reads as 1; the two frictions have
  // no upper limit here.
  material.bounciness = std::min(material.bounciness, 1.0f);
  for (const char* key : {"frictionCombine", "bounceCombine"}) {
    auto v = file.Find(key);
    if (!v) continue;
    PhysicMaterialCombine mode;
    if (!ParseCombine(v->String(), mode)) v->Fail("expected one of Average, Minimum, Multiply, Maximum");
    (std::string_view(key) == "frictionCombine" ? material.frictionCombine : material.bounceCombine) = mode;
  }
  // An explicit name replaces the one taken from the file.
  if (auto v = file.Find("name")) material.name = v->String();
}

}  // namespace

std::shared_ptr<PhysicMaterial> PhysicMaterial::FromJson(const std::string& text, const std::string& path,
                                                         std::string& error) {
  auto material = NamedAfter(path);
  const auto read = [&](const StrictJson::Node& root) { Read(root, *material); };
  // Read fills the material in place, so a failed parse may leave it half set; returning nullptr
  // keeps that from the caller.
  return StrictJson::Parse(text, path, kLimits, read, error) ? material : nullptr;
}

void PhysicMaterial::RegisterLoader() {
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    auto material = NamedAfter(path);
    const auto read = [&](const StrictJson::Node& root) { Read(root, *material); };
    if (!StrictJson::Load(path, "the physics material", kLimits, read, error)) return nullptr;
    return material;
  });
}

}  // namespace platform
