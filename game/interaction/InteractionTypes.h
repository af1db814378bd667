#pragma once
// Registers the scene-placeable classes of the bells and doors.

/// Adds every class, record and enumeration of game/interaction/ to the type registry; safe to call again.
void RegisterInteractionTypes();
