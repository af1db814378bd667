#pragma once
// Registers the scene-placeable classes of the level flow.

/// Adds every class, record and enumeration of game/flow/ to the type registry; safe to call again.
void RegisterFlowTypes();
