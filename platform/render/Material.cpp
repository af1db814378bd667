/*
 * Fills Material objects from strict JSON, read from a file or from text already in memory. Both
 * entry points run the same Read step under the same limits, so they accept the same keys, and the
 * asset loader goes through LoadFile.
 */
#include "platform/render/Material.h"

#include "platform/core/Assets.h"
#include "platform/core/StrictJson.h"

namespace platform {

namespace {

constexpr StrictJson::Limits kLimits{64 * 1024, 32};  // a material is a handful of numbers

// Three numbers leave alpha at 1, so [1, 0.5, 0] gives (1, 0.5, 0, 1). The length is checked first
// because c holds just four floats.
Color ReadColor(const StrictJson::Node& v) {
  const auto parts = v.Elements();
  if (parts.size() < 3 || parts.size() > 4) v.Fail("expected an array of 3 or 4 numbers");
  float c[4] = {1, 1, 1, 1};
  for (std::size_t i = 0; i < parts.size(); ++i) c[i] = parts[i].Float();
  return Color{c[0], c[1], c[2], c[3]};
}

// A key that is absent leaves the member at its default.
void Read(const StrictJson::Node& root, Material& m) {
  const auto file = root.Members({"color", "emission", "transparent", "unlit", "hazard", "name"}, "a material");
  if (auto v = file.Find("color")) m.color = ReadColor(*v);
  if (auto v = file.Find("emission")) m.emissionColor = ReadColor(*v);
  if (auto v = file.Find("transparent")) m.transparent = v->Bool();
  if (auto v = file.Find("hazard")) m.hazard = v->Bool();
  if (auto v = file.Find("unlit")) {
    // Out-of-range values are pulled in rather than refused: 1.5 is stored as 1.
    m.unlit = Mathf::Clamp01(v->Float());
  }
  if (auto v = file.Find("name")) m.name = v->String();
}

}  // namespace

void Material::RegisterLoader() {
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) {
    return std::static_pointer_cast<void>(LoadFile(path, error));
  });
}

std::shared_ptr<Material> Material::LoadFile(const std::string& path, std::string& error) {
  // Read may fail halfway, so it fills a fresh object that is dropped on error.
  auto m = std::make_shared<Material>();
  const auto read = [&](const StrictJson::Node& root) { Read(root, *m); };
  return StrictJson::Load(path, "the material file", kLimits, read, error) ? m : nullptr;
}

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& origin, std::string& error) {
  auto m = std::make_shared<Material>();
  const auto read = [&](const StrictJson::Node& root) { Read(root, *m); };
  return StrictJson::Parse(text, origin, kLimits, read, error) ? m : nullptr;
}

}  // namespace platform
