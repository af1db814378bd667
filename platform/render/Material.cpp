#include "platform/render/Material.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Printable.h"
#include "platform/core/RegularFile.h"

namespace platform {

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;  // a material is a handful of numbers

// A number that a float holds; larger values would convert with undefined results.
bool FloatValue(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReadColor(const nlohmann::json& j, const char* key, Color& out, std::string& why) {
  if (!j.contains(key)) return true;
  const auto& v = j[key];
  if (!v.is_array() || v.size() < 3 || v.size() > 4) {
    why = std::string("\"") + key + "\" must be an array of 3 or 4 numbers";
    return false;
  }
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) {
      why = std::string("\"") + key + "\"[" + std::to_string(i) + "] is not a number";
      return false;
    }
    if (!FloatValue(v[i], c[i])) {
      why = std::string("\"") + key + "\"[" + std::to_string(i) + "] is out of range for a float";
      return false;
    }
  }
  out = Color{c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace

void Material::RegisterLoader() {
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) {
    return std::static_pointer_cast<void>(LoadFile(path, error));
  });
}

std::shared_ptr<Material> Material::LoadFile(const std::string& path, std::string& error) {
  std::string reason;
  bool opened = false;
  auto text = ReadRegularFile(path, kMaxFileBytes, reason, &opened);
  if (!text) {
    error = Printable(path + (opened ? ": cannot read the material file: " + reason
                                     : std::string(": cannot open the material file")));
    return nullptr;
  }
  return Parse(*text, path, error);
}

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& origin, std::string& error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 9: ..." or out_of_range for 1e999.
    std::string what = e.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    error = Printable(origin + ": not valid JSON: " + what);
    return nullptr;
  }
  if (!j.is_object()) {
    error = Printable(origin + ": a material file holds one JSON object");
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  std::string why;
  if (!ReadColor(j, "color", m->color, why) || !ReadColor(j, "emission", m->emissionColor, why)) {
    error = Printable(origin + ": " + why);
    return nullptr;
  }
  if (j.contains("transparent")) {
    if (!j["transparent"].is_boolean()) {
      error = Printable(origin + ": \"transparent\" must be true or false");
      return nullptr;
    }
    m->transparent = j["transparent"].get<bool>();
  }
  if (j.contains("hazard")) {
    if (!j["hazard"].is_boolean()) {
      error = Printable(origin + ": \"hazard\" must be true or false");
      return nullptr;
    }
    m->hazard = j["hazard"].get<bool>();
  }
  if (j.contains("unlit")) {
    float unlit = 0;
    if (!FloatValue(j["unlit"], unlit)) {
      error = Printable(origin + ": \"unlit\" must be a number from 0 to 1");
      return nullptr;
    }
    m->unlit = Mathf::Clamp01(unlit);
  }
  if (j.contains("name") && j["name"].is_string()) m->name = j["name"].get<std::string>();
  return m;
}

}  // namespace platform
