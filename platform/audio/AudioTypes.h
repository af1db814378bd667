#pragma once
// Registers the scene-placeable classes and asset loaders of audio.

namespace platform {

/// Adds every class, record and enumeration of platform/audio/ to the type registry; safe to call again.
void RegisterAudioTypes();

}  // namespace platform
