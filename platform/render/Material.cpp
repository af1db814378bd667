#include "platform/render/Material.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Assets.h"

namespace platform {

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;  // a material is a handful of numbers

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
    c[i] = v[i].get<float>();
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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the material file";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > kMaxFileBytes) {
    error = path + ": too large for a material file";
    return nullptr;
  }
  return Parse(text.str(), path, error);
}

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& origin, std::string& error) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = origin + ": not valid JSON";
    return nullptr;
  }
  if (!j.is_object()) {
    error = origin + ": a material file holds one JSON object";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  std::string why;
  if (!ReadColor(j, "color", m->color, why) || !ReadColor(j, "emission", m->emissionColor, why)) {
    error = origin + ": " + why;
    return nullptr;
  }
  if (j.contains("transparent")) {
    if (!j["transparent"].is_boolean()) {
      error = origin + ": \"transparent\" must be true or false";
      return nullptr;
    }
    m->transparent = j["transparent"].get<bool>();
  }
  if (j.contains("unlit")) {
    if (!j["unlit"].is_number()) {
      error = origin + ": \"unlit\" must be a number from 0 to 1";
      return nullptr;
    }
    m->unlit = Mathf::Clamp01(j["unlit"].get<float>());
  }
  if (j.contains("name") && j["name"].is_string()) m->name = j["name"].get<std::string>();
  return m;
}

}  // namespace platform
