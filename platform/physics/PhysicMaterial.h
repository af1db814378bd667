#pragma once
// Surface friction and bounciness of a collider; an asset ("PhysicMaterial") or made in code.
#include <memory>
#include <string>

namespace platform {

/// How the values of the two touching colliders are combined. When the two differ, the later
/// in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

class PhysicMaterial {
 public:
  static constexpr const char* AssetKind = "PhysicMaterial";

  PhysicMaterial() = default;
  explicit PhysicMaterial(std::string materialName) : name(std::move(materialName)) {}

  std::string name;
  /// Friction while sliding and at rest; 0 is ice, 1 is rubber-like.
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  /// 0 no bounce, 1 keeps the full speed.
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  /// The material of colliders that have none.
  static const PhysicMaterial& Default();
  /// Combines two values by the winning mode of a and b.
  static float Combine(float a, float b, PhysicMaterialCombine modeA, PhysicMaterialCombine modeB);

  /// Reads a material from JSON text: {"dynamicFriction": 0.2, "staticFriction": 0.2,
  /// "bounciness": 0, "frictionCombine": "Multiply", "bounceCombine": "Average"}; every key
  /// optional, any other refused. On failure returns nullptr with "PATH:LINE:COLUMN: reason" in error.
  static std::shared_ptr<PhysicMaterial> FromJson(const std::string& text, const std::string& path, std::string& error);
  /// Registers the "PhysicMaterial" loader with Assets (done once at start-up; safe to repeat).
  static void RegisterLoader();
};

}  // namespace platform
