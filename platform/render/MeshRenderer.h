#pragma once
// Draws its object's MeshFilter mesh with a material; recolouring material() touches only this object.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/LiveSet.h"
#include "platform/render/Material.h"

namespace platform {

class MeshFilter;

class MeshRenderer : public Behaviour {
 public:
  ~MeshRenderer() override;

  /// The material as set in the scene, possibly shared with other renderers.
  std::shared_ptr<Material> sharedMaterial;

  /// This renderer's own material: on first access (and after sharedMaterial is replaced) a copy
  /// of the shared one, white when there is none, takes its place, so changing it leaves every
  /// other renderer alone.
  Material& material();
  bool hasOwnMaterial() const { return own_ && own_ == sharedMaterial; }

  void OnEnable() override { LiveSet<MeshRenderer>::Join(*this); }
  void OnDisable() override { LiveSet<MeshRenderer>::Leave(*this); }
  /// Every live renderer, in the order they came alive.
  static const std::vector<MeshRenderer*>& All() { return LiveSet<MeshRenderer>::All(); }
  /// Its object's MeshFilter (or nullptr), looked up again only after the object's components changed.
  const MeshFilter* meshFilter() const;

 private:
  std::shared_ptr<Material> own_;
  mutable const MeshFilter* filter_ = nullptr;
  mutable unsigned long long filterStamp_ = ~0ull;
};

}  // namespace platform
