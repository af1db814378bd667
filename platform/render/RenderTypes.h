#pragma once
// Registers the scene-placeable classes and asset loaders of the renderer.

namespace platform {

/// Adds every class, record and enumeration of platform/render/ to the type registry; safe to call again.
void RegisterRenderTypes();

}  // namespace platform
