#include "platform/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_ENUM(PhysicMaterialCombine) {
  e.Value("Average", PhysicMaterialCombine::Average);
  e.Value("Minimum", PhysicMaterialCombine::Minimum);
  e.Value("Multiply", PhysicMaterialCombine::Multiply);
  e.Value("Maximum", PhysicMaterialCombine::Maximum);
}

namespace {
int Priority(PhysicMaterialCombine m) {
  switch (m) {
    case PhysicMaterialCombine::Average: return 0;
    case PhysicMaterialCombine::Minimum: return 1;
    case PhysicMaterialCombine::Multiply: return 2;
    case PhysicMaterialCombine::Maximum: return 3;
  }
  return 0;
}

bool ParseCombine(const std::string& s, PhysicMaterialCombine& out) {
  static const std::pair<const char*, PhysicMaterialCombine> names[] = {
      {"Average", PhysicMaterialCombine::Average}, {"Minimum", PhysicMaterialCombine::Minimum},
      {"Multiply", PhysicMaterialCombine::Multiply}, {"Maximum", PhysicMaterialCombine::Maximum}};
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
  const PhysicMaterialCombine mode = Priority(modeA) >= Priority(modeB) ? modeA : modeB;
  switch (mode) {
    case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

std::shared_ptr<PhysicMaterial> PhysicMaterial::FromJson(const std::string& text, const std::string& path,
                                                         std::string& error) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    error = path + ": not valid JSON";
    return nullptr;
  }
  if (!json.is_object()) {
    error = path + ": expected an object at the top level";
    return nullptr;
  }
  auto material = std::make_shared<PhysicMaterial>();
  const auto slash = path.find_last_of('/');
  material->name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (const auto dot = material->name.rfind('.'); dot != std::string::npos) material->name.resize(dot);
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    const auto& value = it.value();
    if (key == "dynamicFriction" || key == "staticFriction" || key == "bounciness") {
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0) {
        error = path + ": \"" + key + "\" must be a number of at least 0";
        return nullptr;
      }
      const float v = value.get<float>();
      if (key == "dynamicFriction") material->dynamicFriction = v;
      else if (key == "staticFriction") material->staticFriction = v;
      else material->bounciness = std::min(v, 1.0f);
    } else if (key == "frictionCombine" || key == "bounceCombine") {
      PhysicMaterialCombine mode;
      if (!value.is_string() || !ParseCombine(value.get<std::string>(), mode)) {
        error = path + ": \"" + key + "\" must be one of Average, Minimum, Multiply, Maximum";
        return nullptr;
      }
      (key == "frictionCombine" ? material->frictionCombine : material->bounceCombine) = mode;
    } else if (key == "name") {
      if (!value.is_string()) {
        error = path + ": \"name\" must be a string";
        return nullptr;
      }
      material->name = value.get<std::string>();
    } else {
      error = path + ": unknown key \"" + key + "\"";
      return nullptr;
    }
  }
  return material;
}

void PhysicMaterial::RegisterLoader() {
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = path + ": cannot open the file";
      return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), path, error);
  });
}

}  // namespace platform
