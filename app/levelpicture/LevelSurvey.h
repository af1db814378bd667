#pragma once
// What a picture of a level shows, read from the level as built in the game's engine: the floor
// and where a walk from the start reaches, the walls, the targets in ringing order, each watcher's
// round with its cone at the route points, and the ground the radars and cameras reach.
#include <optional>
#include <string>
#include <vector>

#include "app/levelmap/FootGrid.h"
#include "app/levelmap/Footprint.h"
#include "platform/physics/Bounds.h"

namespace platform {
class Engine;
}

namespace app {

struct LevelSurvey {
  struct Target {
    bool finish = false;
    /// The volume the player steps into; none when the level gives none.
    std::optional<Footprint> volume;
    bool reached = false;
  };
  struct RoutePoint {
    platform::Vector2 at{0.0f};
    /// Seconds the watcher waits there.
    float wait = 0.0f;
    /// Its vision cone is on there (switched on at this point or one before it on the round).
    bool coneOn = false;
  };
  /// A fan on the floor, its apex first, the rest the ends of its rays from left to right.
  using Fan = std::vector<platform::Vector2>;
  struct Route {
    bool police = false;
    /// Where the watcher starts from.
    platform::Vector2 home{0.0f};
    std::vector<RoutePoint> points;
    /// The last point leads back to an earlier one.
    bool loops = false;
    /// At each point whose cone is on: the cone facing the way the watcher arrived, and the
    /// ground its sweep covers.
    std::vector<Fan> cones;
    std::vector<Fan> sweeps;
  };
  struct Lane {
    platform::Vector2 from{0.0f}, to{0.0f};
  };

  platform::Bounds ground;
  /// The floor in cells, flood-filled from the start.
  std::optional<FootGrid> grid;
  /// Solids in the player's band (walls) and the others (kerbs, steps, high beams).
  std::vector<Footprint> walls;
  std::vector<Footprint> lowSolids;
  std::optional<platform::Vector2> start;
  /// Bells in ringing order, then the finish.
  std::vector<Target> targets;
  std::vector<Route> routes;
  std::vector<platform::Vector2> radars;
  std::vector<platform::Vector2> cameras;
  /// Per grid cell: a player standing there is seen by some radar, or stands in some camera's
  /// zone, at some point of its sweep.
  std::vector<std::uint8_t> radarSeen;
  std::vector<std::uint8_t> cameraSeen;
  /// The police car's drive to its parking point.
  std::vector<Lane> carLanes;

  /// Reads a level built in engine (with its physics); the player object is switched off on the
  /// way, since nothing it blocks matters once he has left his start. Nullopt with one line in
  /// error when the level has no object named "Ground" with a collider.
  static std::optional<LevelSurvey> Of(platform::Engine& engine, std::string& error);
};

}  // namespace app
