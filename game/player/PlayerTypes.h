#pragma once
// Registers the scene-placeable classes of the player.

/// Adds every class, record and enumeration of game/player/ to the type registry; safe to call again.
void RegisterPlayerTypes();
