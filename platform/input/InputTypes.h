#pragma once
// Registers the scene-placeable classes of input.

namespace platform {

/// Adds every class, record and enumeration of platform/input/ to the type registry; safe to call again.
void RegisterInputTypes();

}  // namespace platform
