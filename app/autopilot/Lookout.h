#pragma once
// What a level's watchers cover, marked on a SightMap as a player sees them drawn (cones,
// residents, radar beams, camera footprints, the police car's lane), and where each resident's
// cone will look over the next seconds of its round.
#include <span>
#include <vector>

#include "app/autopilot/SightMap.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

class BellRing;
class CCTVTrigger;
class FieldOfView;
class FollowAI;
class Radar;
class Vehicle;

namespace app {

class Lookout {
 public:
  /// Where a rung bell's resident looks from while the player hides.
  struct Round {
    std::vector<platform::Vector2> points;  // every metre of its round, or the bell when no one answers it
    float radius = 0.0f;                    // how far it sees from each, in metres
    bool walked = false;                    // the points are a path the resident walks
  };

  /// Finds the level's watchers, once per level.
  explicit Lookout(platform::Engine& engine);
  ~Lookout();

  /// Marks what every watcher in view covers now, in two parts that may be taken a frame apart:
  /// the cones as drawn, then the residents' bodies, radars, cameras and cars.
  void LookCones(SightMap& sights) const;
  void LookOthers(SightMap& sights) const;
  /// Marks where the residents' cones will look over the next seconds: every parts-th resident
  /// from the part-th, so the work can be spread.
  void Foresee(SightMap& sights, std::size_t part = 0, std::size_t parts = 1) const;
  /// The round that the resident of a rung bell walks and looks from, as the level file gives it,
  /// where it passes over the floor.
  static Round RoundOf(const BellRing& bell, const FootGrid& floor);
  /// Every metre along the legs of a closed round (its points in order), where they pass over the
  /// floor or within a few metres of it.
  static std::vector<platform::Vector2> Along(std::span<const platform::Vector2> round, const FootGrid& floor);

 private:
  void ForeseeRound(const FollowAI& resident, SightMap& sights) const;

  std::vector<platform::Ref<FieldOfView>> cones_;
  std::vector<platform::Ref<FollowAI>> residents_;
  std::vector<platform::Ref<Radar>> radars_;
  std::vector<platform::Ref<CCTVTrigger>> cameras_;
  std::vector<platform::Ref<Vehicle>> cars_;
};

}  // namespace app
