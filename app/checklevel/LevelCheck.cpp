/*
 * Loads a level file, builds it in an engine of its own and returns one line for each problem
 * found. The Checker takes the floor and its solids, lays a FootGrid over the ground and floods it
 * from the player's start. The bells, the finish and the residents' routes are then held against
 * that grid, so the flood has to come before the targets are checked. Without a usable ground
 * there is no grid, and the checks that need one are left out.
 */
#include "app/checklevel/LevelCheck.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameSystems.h"
#include "app/levelmap/FootGrid.h"
#include "app/levelmap/Footprint.h"
#include "app/levelmap/LevelFloor.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/LevelManager.h"
#include "game/interaction/BellRing.h"
#include "game/interaction/BellTrigger.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/core/Engine.h"
#include "platform/core/Printable.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;

namespace app {

namespace {

// How an object is named in a problem line: its names from the root down.
std::string PathOf(const GameObject& o) {
  std::string path = o.name();
  for (const GameObject* p = o.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// The target ids as the scene file writes them, so lines name 'house2/bell' rather than its
// object's name; empty when the level manager comes from a template.
std::vector<std::string> TargetIds(const std::string& scenePath) {
  std::vector<std::string> ids;
  std::ifstream in(scenePath);
  // Parsing without exceptions: a missing or malformed file gives a discarded value, and so an
  // empty list rather than a throw.
  const auto scene = nlohmann::json::parse(in, nullptr, false);
  if (scene.is_discarded() || !scene.is_object()) return ids;
  // A stack of objects still to visit, in place of recursion. The pointers lead into scene, which
  // must stay unchanged while they are used.
  std::vector<const nlohmann::json*> open;
  if (const auto it = scene.find("objects"); it != scene.end() && it->is_array())
    for (const auto& o : *it) open.push_back(&o);
  while (!open.empty()) {
    const nlohmann::json& o = *open.back();
    open.pop_back();
    if (!o.is_object()) continue;
    if (const auto cs = o.find("components"); cs != o.end() && cs->is_array())
      for (const auto& c : *cs) {
        if (!c.is_object() || c.value("type", "") != "LevelManager") continue;
        const auto fields = c.find("fields");
        if (fields == c.end() || !fields->is_object() || !fields->contains("targets")) continue;
        // An entry that is not a string still takes a place, so that ids keep the same indices as
        // the manager's targets.
        for (const auto& t : (*fields)["targets"]) ids.push_back(t.is_string() ? t.get<std::string>() : "null");
        return ids;
      }
    if (const auto ch = o.find("children"); ch != o.end() && ch->is_array())
      for (const auto& c : *ch) open.push_back(&c);
  }
  return ids;
}

// Serves a single Run, which moves the collected problems out at its end. It holds the engine by
// reference, so the engine must outlive it.
class Checker {
 public:
  Checker(std::string scene, Engine& engine) : scene_(std::move(scene)), engine_(engine) {}

  std::vector<std::string> Run() {
    const GameObject* player = FindPlayer();
    LevelFloor floor = LevelFloor::Of(engine_, player);
    const Collider* ground = floor.ground;
    if (!player) Problem("no object tagged \"Player\"");
    if (!ground) Problem("no object named \"Ground\" with a collider");
    // The two lists run in parallel: solids[s] is the footprint of solidColliders[s], which
    // CheckRoutes relies on to name the solid a point lies in.
    const std::vector<Footprint>& solids = floor.solids;
    const std::vector<const Collider*>& solidColliders = floor.colliders;

    std::unique_ptr<FootGrid> grid;
    if (ground) {
      const Bounds area = ground->bounds();
      // Written as a negated <= so that a NaN size is refused as well; a plain > would let it
      // through to the grid.
      if (!(area.size().x <= FootGrid::kMaxSide && area.size().z <= FootGrid::kMaxSide))
        Problem("ground 'Ground' is larger than " + std::to_string(static_cast<int>(FootGrid::kMaxSide)) +
                " m on a side");
      else
        grid = std::make_unique<FootGrid>(area, solids);
    }
    // The call does more than test the start: it marks the cells that Reaches looks at later.
    if (grid && player && !grid->FloodFrom(player->transform().position()))
      Problem("the player's start '" + PathOf(*player) + "' is off the ground or inside a wall");

    // Runs even without a grid: missing components and volumes are still reported, and only the
    // question of reach is skipped.
    CheckTargets(grid.get());
    if (grid) CheckRoutes(*grid, solids, solidColliders);
    return std::move(problems_);
  }

 private:
  // Ids and names come from the scene: escaped, so that each problem stays one line.
  void Problem(const std::string& what) { problems_.push_back(Printable(scene_ + ": " + what)); }

  const GameObject* FindPlayer() const {
    for (GameObject* o : engine_.AllObjects())
      if (o->CompareTag("Player")) return o;
    return nullptr;
  }

  // The volume the player steps into to ring: the bell's own trigger, else the collider of the
  // BellTrigger that reports to it.
  const Collider* BellVolume(const BellRing& bell) const {
    if (const Collider* c = bell.bellTrigger.get()) return c;
    // A BellTrigger whose object has no collider is passed over and the search goes on, as another
    // may report to the same bell.
    for (GameObject* o : engine_.AllObjects())
      for (BellTrigger* t : o->GetComponents<BellTrigger>())
        if (t->bellRing.get() == &bell)
          if (const auto* c = o->GetComponent<Collider>()) return c;
    return nullptr;
  }

  void CheckTargets(FootGrid* grid) {
    const auto managers = engine_.FindObjectsOfType<LevelManager>(true);
    if (managers.empty()) {
      Problem("no LevelManager");
      return;
    }
    // Only the first manager found is checked.
    const LevelManager& level = *managers.front();
    const std::size_t n = level.targets.size();
    if (n < 2) {
      Problem("LevelManager '" + PathOf(level.gameObject()) + "' has " + std::to_string(n) +
              (n == 1 ? " target" : " targets") + "; a level needs at least one bell and then the exit");
      return;
    }
    const auto ids = TargetIds(scene_);
    const auto name = [&](std::size_t i) {
      // The file's ids are used only when their count matches the built level. If the file listed
      // 3 and the manager held 4, an index could name the wrong target, so the object's path is
      // used instead.
      if (ids.size() == n) return ids[i];
      const Transform* t = level.targets[i].get();
      return t ? PathOf(t->gameObject()) : std::string("null");
    };
    for (std::size_t i = 0; i < n; ++i) {
      const Transform* t = level.targets[i].get();
      // Problems with one target do not end the loop, so a single run reports on all of them.
      if (!t) {
        Problem("target " + std::to_string(i) + " of LevelManager is empty");
        continue;
      }
      const GameObject& o = t->gameObject();
      // Position decides the kind: with 3 targets, 0 and 1 must be bells and 2 must be the finish.
      if (i + 1 < n) {
        const BellRing* bell = o.GetComponent<BellRing>();
        if (!bell) {
          Problem("target " + std::to_string(i) + " '" + name(i) + "' has no BellRing");
          continue;
        }
        const Collider* volume = BellVolume(*bell);
        if (!volume)
          Problem("bell '" + name(i) + "' has no trigger volume");
        else if (grid && !grid->Reaches(Footprint::Of(*volume)))
          Problem("bell '" + name(i) + "' cannot be reached on foot");
      } else {
        const FinishPoint* finish = o.GetComponent<FinishPoint>();
        if (!finish) {
          Problem("the last target '" + name(i) + "' has no FinishPoint");
          continue;
        }
        const Collider* volume = finish->finishTrigger.get();
        // A finish that names no trigger falls back on a collider of its own object.
        if (!volume) volume = o.GetComponent<Collider>();
        if (!volume)
          Problem("the finish '" + name(i) + "' has no trigger volume");
        else if (grid && !grid->Reaches(Footprint::Of(*volume)))
          Problem("the finish '" + name(i) + "' cannot be reached on foot");
      }
    }
  }

  // Every resident's chain of route points stays on the floor and out of solids. A resident may
  // start inside its own house (it steps out of the door), so a solid that holds its start
  // does not count against its points.
  void CheckRoutes(const FootGrid& grid, const std::vector<Footprint>& solids,
                   const std::vector<const Collider*>& colliders) {
    for (FollowAI* ai : engine_.FindObjectsOfType<FollowAI>(true)) {
      const Transform* first = ai->target.get();
      // A resident without a first point has no route to check.
      if (!first) continue;
      const std::string who = PathOf(ai->gameObject());
      const Vector3 home = ai->transform().position();
      std::set<const Transform*> seen;
      // The insert into seen both records the point and ends the walk at the first repeat. A round
      // A, B, C, A checks three points and stops, where following nextPoint alone would never end.
      for (const Transform* point = first; point && seen.insert(point).second;) {
        const std::string where = "route of '" + who + "': point '" + PathOf(point->gameObject()) + "'";
        const auto* waypoint = point->gameObject().GetComponent<VehicleWaypoint>();
        if (!waypoint) {
          Problem(where + " has no VehicleWaypoint");
          // The link to the next point is held by the waypoint, so the chain cannot be followed
          // past a point that lacks one.
          break;
        }
        const Vector3 p = point->position();
        if (!grid.OnFloor(p)) Problem(where + " lies off the ground");
        for (std::size_t s = 0; s < solids.size(); ++s) {
          const Footprint& f = solids[s];
          // Distance looks at x and z only, so InBand is needed to leave out solids that do not
          // stand at the height of the capsule.
          const bool holds = f.Distance({p.x, p.z}) <= 0.0f && grid.InBand(f);
          // With a home inside house H, points inside H pass, but a point inside another solid is
          // still reported.
          if (holds && f.Distance({home.x, home.z}) > 0.0f)
            Problem(where + " lies inside '" + PathOf(colliders[s]->gameObject()) + "'");
        }
        const VehicleWaypoint* next = waypoint->nextPoint.get();
        point = next ? &next->transform() : nullptr;
      }
    }
  }

  std::string scene_;
  Engine& engine_;
  std::vector<std::string> problems_;
};

}  // namespace

// Failing to prepare the scene or to install the systems ends the check early, with the error as
// the only line. An empty result means that no problem was found.
std::vector<std::string> LevelCheck::Run(const std::string& scenePath) {
  std::string error;
  const auto plan = SceneLoader::Prepare(scenePath, error);
  if (!plan) return {error};
  Engine engine;
  // The level is looked at in the engine the game runs, headless and without scene loading.
  if (!InstallGameSystems(engine, {}, error)) return {error};
  plan->Build(engine);
  // The engine is local, so the result must be plain strings that keep nothing pointing into it.
  return Checker(scenePath, engine).Run();
}

}  // namespace app
