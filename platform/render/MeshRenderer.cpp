/*
 * Caches the sibling MeshFilter lookup and gives a renderer its own material on demand.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshFilter.h"

namespace platform {

DOORSTEP_TYPE(MeshRenderer) { r.Field("material", &MeshRenderer::sharedMaterial); }

MeshRenderer::~MeshRenderer() { LiveSet<MeshRenderer>::Leave(*this); }

const MeshFilter* MeshRenderer::meshFilter() const {
  const GameObject& o = gameObject();
  // Adding or removing components must change the stamp, or filter_ could dangle.
  if (filterStamp_ != o.componentsVersion()) {
    filter_ = o.GetComponent<MeshFilter>();
    filterStamp_ = o.componentsVersion();
  }
  return filter_;
}

Material& MeshRenderer::material() {
  if (!hasOwnMaterial()) {
    own_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    // Storing the copy in both pointers makes hasOwnMaterial() true, so later calls return it
    // without copying again.
    sharedMaterial = own_;
  }
  return *sharedMaterial;
}

}  // namespace platform
