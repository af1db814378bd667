#pragma once
// Registers the scene-placeable classes and asset loaders of the UI.

namespace platform {

/// Adds every class, record and enumeration of platform/ui/ to the type registry; safe to call again.
void RegisterUiTypes();

}  // namespace platform
