#pragma once
// Registers the scene-placeable classes of the watchers.

/// Adds every class, record and enumeration of game/watchers/ to the type registry; safe to call again.
void RegisterWatcherTypes();
