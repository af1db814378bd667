/*
 * Enters the physics enumerations, value types and components in the type registry through one
 * function, then sets up material loading as its last step.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/core/Reflect.h"

namespace platform {

void RegisterPhysicsTypes() {
  DOORSTEP_REGISTER(LayerMask);
  DOORSTEP_REGISTER(PhysicMaterialCombine);
  // Rigidbody's constraints field holds this type, which is entered just ahead of it.
  DOORSTEP_REGISTER(RigidbodyConstraints);
  DOORSTEP_REGISTER(Rigidbody);
  DOORSTEP_REGISTER(Collider);
  DOORSTEP_REGISTER(BoxCollider);
  DOORSTEP_REGISTER(SphereCollider);
  DOORSTEP_REGISTER(CapsuleCollider);
  DOORSTEP_REGISTER(MeshCollider);
  // Materials register a loader here instead of going through the macro like the types above.
  PhysicMaterial::RegisterLoader();
}

}  // namespace platform
