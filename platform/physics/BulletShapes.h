#pragma once
// Bullet's collision shape for a collider, built from its shape and its object's scale.
#include "platform/physics/PhysicsProxies.h"

namespace platform::BulletShapes {

/// Rebuilds c.shape (and c.mesh), c.built, c.builtScale and c.world from the collider as it is
/// now. An empty or refused mesh leaves no shape: the collider is registered but never met.
void Build(ColliderProxy& c);

}  // namespace platform::BulletShapes
