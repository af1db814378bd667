#pragma once
// How a surface looks: colour (alpha used when transparent), emission; an asset or made at run time.
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace platform {

class Material {
 public:
  static constexpr const char* AssetKind = "Material";

  Material() = default;
  explicit Material(Color color, bool transparent = false) : color(color), transparent(transparent) {}

  std::string name;
  Color color{1, 1, 1, 1};
  /// Added to the lit colour; black adds nothing.
  Color emissionColor{0, 0, 0, 1};
  /// Blended by color.a and drawn after the opaque objects, without writing depth.
  bool transparent = false;
  /// 0 = fully lit by the scene's lights, 1 = flat colour whatever the lighting.
  float unlit = 0.0f;
  /// Marks what watches: drawn with diagonal stripes and a crisp two-tone edge along its outline,
  /// a look that nothing harmless (a lamp's pool, a marker) shares.
  bool hazard = false;

  /// Reads a material file: {"color": [r, g, b, a], "emission": [r, g, b], "transparent": true,
  /// "unlit": 0.5, "hazard": true, "name": "..."}; every key optional, any other refused. On
  /// failure returns nullptr with "PATH:LINE:COLUMN: reason" in error.
  static std::shared_ptr<Material> LoadFile(const std::string& path, std::string& error);
  /// Registers the "Material" asset loader (safe to call again).
  static void RegisterLoader();
  /// The same from text; origin names it in error messages.
  static std::shared_ptr<Material> Parse(const std::string& text, const std::string& origin, std::string& error);
};

}  // namespace platform
