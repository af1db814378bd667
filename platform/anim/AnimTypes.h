#pragma once
// Registers the scene-placeable classes and asset loaders of the animator.

namespace platform {

/// Adds every class, record and enumeration of platform/anim/ to the type registry; safe to call again.
void RegisterAnimTypes();

}  // namespace platform
