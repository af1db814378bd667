#pragma once
// Registers the scene-placeable classes of the game's screens.

/// Adds every class, record and enumeration of game/ui/ to the type registry; safe to call again.
void RegisterGameUiTypes();
