#pragma once
// Registers the scene-placeable classes of the virtual-camera rig.

namespace platform {

/// Adds every class, record and enumeration of platform/camera/ to the type registry; safe to call again.
void RegisterCameraTypes();

}  // namespace platform
