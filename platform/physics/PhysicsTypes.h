#pragma once
// Registers the scene-placeable classes and asset loaders of physics.

namespace platform {

/// Adds every class, record and enumeration of platform/physics/ to the type registry; safe to call again.
void RegisterPhysicsTypes();

}  // namespace platform
