#pragma once
// Registers the scene-placeable classes of the scene layer.

namespace platform {

/// Adds KeepAcrossLoads to the type registry; safe to call again.
void RegisterSceneTypes();

}  // namespace platform
