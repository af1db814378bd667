#include "platform/render/MeshRenderer.h"

#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(MeshRenderer) {
  r.Field("material", &MeshRenderer::sharedMaterial);
}

MeshRenderer::~MeshRenderer() { LiveList<MeshRenderer>::Remove(this); }

Material& MeshRenderer::material() {
  if (!hasOwnMaterial()) {
    own_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    sharedMaterial = own_;
  }
  return *sharedMaterial;
}

}  // namespace platform
