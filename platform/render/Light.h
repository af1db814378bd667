#pragma once
// A light source: directional (sun), spot (a radar's beam, a street lamp) or point; simple per-pixel lighting.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/LiveSet.h"

namespace platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

/// How a spot light's reach is drawn on the ground, besides the light it casts.
enum class BeamLook {
  None = 0,
  /// A soft pool without an edge, brightest under the light: light to see by.
  Glow = 1,
  /// Exactly where the cone meets the ground out to its range, with a crisp edge and stripes:
  /// a beam that watches, whose drawing must read as danger and never as a lamp.
  Hazard = 2,
};

class Light : public Behaviour {
 public:
  ~Light() override;

  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  /// Reach of spot and point lights in world units (from the light, in every direction of the
  /// cone); light fades to nothing there, and a drawn beam ends there.
  float range = 10.0f;
  /// Full opening angle of a spot light in degrees.
  float spotAngle = 30.0f;
  /// How a spot light's footprint is drawn, so its reach and colour read at a glance.
  BeamLook beam = BeamLook::Glow;
  /// Height of the ground the footprint lies on.
  float groundHeight = 0.0f;

  /// Where a spot light's cone, cut off at range from the light, meets the ground: a convex
  /// outline in world space, in order around its centre; empty for other lights and when the
  /// cone misses the ground. A point of the ground is inside exactly when it lies nearer than
  /// range and within half the spot angle of the forward axis.
  std::vector<Vector3> GroundFootprint(int segments = 48) const;

  /// Every live light, in the order they came alive.
  static const std::vector<Light*>& All() { return LiveSet<Light>::All(); }

  void OnEnable() override { LiveSet<Light>::Join(*this); }
  void OnDisable() override { LiveSet<Light>::Leave(*this); }
};

}  // namespace platform
