#pragma once
// The game's object layers, as the content places them (content/README.md, "Layers").
namespace Layers {
/// The player's capsule.
constexpr int Player = 8;
/// Walls, hedges, houses, sheds, the parked police car: what blocks sight and the catch's pull.
constexpr int Obstacle = 9;
constexpr int ObstacleMask = 1 << Obstacle;
}  // namespace Layers
