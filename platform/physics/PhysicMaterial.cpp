#include "platform/physics/PhysicMaterial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Printable.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_ENUM(PhysicMaterialCombine) {
  e.Value("Average", PhysicMaterialCombine::Average);
  e.Value("Minimum", PhysicMaterialCombine::Minimum);
  e.Value("Multiply", PhysicMaterialCombine::Multiply);
  e.Value("Maximum", PhysicMaterialCombine::Maximum);
}

namespace {
constexpr std::size_t kMaxFileBytes = 64 * 1024;  // a material is a handful of numbers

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
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 9: ..." or out_of_range for 1e999.
    std::string what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    error = Printable(path + ": not valid JSON: " + what);
    return nullptr;
  }
  if (!json.is_object()) {
    error = Printable(path + ": expected an object at the top level");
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
      // Past the float range the conversion would be undefined.
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0 ||
          value.get<double>() > std::numeric_limits<float>::max()) {
        error = Printable(path + ": \"" + key + "\" must be a number of at least 0 and within the float range");
        return nullptr;
      }
      const auto v = static_cast<float>(value.get<double>());
      if (key == "dynamicFriction")
        material->dynamicFriction = v;
      else if (key == "staticFriction")
        material->staticFriction = v;
      else
        material->bounciness = std::min(v, 1.0f);
    } else if (key == "frictionCombine" || key == "bounceCombine") {
      PhysicMaterialCombine mode;
      if (!value.is_string() || !ParseCombine(value.get<std::string>(), mode)) {
        error = Printable(path + ": \"" + key + "\" must be one of Average, Minimum, Multiply, Maximum");
        return nullptr;
      }
      (key == "frictionCombine" ? material->frictionCombine : material->bounceCombine) = mode;
    } else if (key == "name") {
      if (!value.is_string()) {
        error = Printable(path + ": \"name\" must be a string");
        return nullptr;
      }
      material->name = value.get<std::string>();
    } else {
      error = Printable(path + ": unknown key \"" + key + "\"");
      return nullptr;
    }
  }
  return material;
}

void PhysicMaterial::RegisterLoader() {
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    std::string reason;
    bool opened = false;
    auto text = ReadRegularFile(path, kMaxFileBytes, reason, &opened);
    if (!text) {
      error = Printable(path + (opened ? ": cannot read the file: " + reason : std::string(": cannot open the file")));
      return nullptr;
    }
    return FromJson(*text, path, error);
  });
}

}  // namespace platform
