#pragma once
// A light source: directional (sun), spot (a radar's beam) or point; simple per-pixel lighting.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/LiveSet.h"

namespace platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Behaviour {
 public:
  ~Light() override;

  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  /// Reach of spot and point lights in world units; light fades to nothing there.
  float range = 10.0f;
  /// Full opening angle of a spot light in degrees.
  float spotAngle = 30.0f;
  /// Spot lights also draw their cone as a faint translucent beam, so its reach and colour read
  /// at a glance even where it lights nothing.
  bool drawBeam = true;

  /// Every live light, in the order they came alive.
  static const std::vector<Light*>& All() { return LiveSet<Light>::All(); }

  void OnEnable() override { LiveSet<Light>::Join(*this); }
  void OnDisable() override { LiveSet<Light>::Leave(*this); }
};

}  // namespace platform
