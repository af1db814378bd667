#pragma once
// Projects a cone of light along its forward axis, drawn as the cone's footprint on the ground.
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/LiveSet.h"
#include "platform/render/Material.h"

namespace platform {

class Projector : public Behaviour {
 public:
  ~Projector() override;

  /// Vertical opening angle in degrees; the horizontal one follows from aspectRatio.
  float fieldOfView = 60.0f;
  float aspectRatio = 1.0f;
  float nearClipPlane = 0.1f;
  float farClipPlane = 100.0f;
  /// Height of the ground the footprint lies on.
  float groundHeight = 0.0f;
  /// How strongly the footprint covers the ground (times the material's alpha).
  float opacity = 0.6f;
  std::shared_ptr<Material> sharedMaterial;

  /// This projector's own material, copied on first access like MeshRenderer::material(), so
  /// one camera's alarm colour never shows on another.
  Material& material();

  /// The outline of the projected cone where it meets the ground, in world space, as a convex
  /// polygon in order around its centre; empty when the cone misses the ground.
  std::vector<Vector3> GroundFootprint(int segments = 32) const;

  /// Every live projector, in the order they came alive.
  static const std::vector<Projector*>& All() { return LiveSet<Projector>::All(); }
  void OnEnable() override { LiveSet<Projector>::Join(*this); }
  void OnDisable() override { LiveSet<Projector>::Leave(*this); }

 private:
  std::shared_ptr<Material> own_;
};

}  // namespace platform
