#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "app/autopilot/CostLayers.h"
#include "app/autopilot/Lookout.h"
#include "app/autopilot/RoutePlanner.h"
#include "app/autopilot/SightMap.h"
#include "app/levelmap/FootGrid.h"
#include "app/levelmap/LevelFloor.h"
#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/interaction/BellRing.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/watchers/FollowAI.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/system/Trace.h"
#include "platform/ui/Button.h"

using namespace platform;

namespace app {

namespace {

using Cell = FootGrid::Cell;

// Watched cells this close ahead on the route make the autopilot stop and wait.
constexpr float kWaitDistance = 10.0f;
// After this long waiting it goes anyway, the cheapest way past.
constexpr float kPatience = 12.0f;
constexpr float kLookAhead = 3.0f;
constexpr float kPressInterval = 1.0f;
// Looks in a row that must find the hiding place watched before another is sought.
constexpr int kFoundOut = 3;

const char* ModeName(int mode) {
  static const char* const names[] = {"hold", "go", "wait", "flee", "ring", "hide"};
  return names[mode];
}

}  // namespace

struct Autopilot::Level {
  Level(const Bounds& ground, const LevelFloor& floor, Engine& engine)
      : grid(ground, floor.solids), planner(grid), sights(grid), costs(grid), lookout(engine) {}

  Ref<GameManager> gm;
  Ref<Transform> player;
  FootGrid grid;
  RoutePlanner planner;
  SightMap sights;  // what the watchers see now
  CostLayers costs;
  Lookout lookout;

  std::vector<Cell> route;
  std::size_t progress = 0;
  Ref<BellRing> heading;  // the bell the arrow showed last
  Ref<BellRing> rung;     // the bell rung last, whose resident is being hidden from
  std::optional<Cell> hidingPlace;
  int hidingPlaceSeen = 0;  // looks in a row that found it watched
  float lastPress = -1e9f;
  float waitingSince = -1.0f;
  Vector2 stuckCheck{0.0f};
  float stuckCheckAt = 0.0f;
  float unstickUntil = -1.0f;
  Vector2 unstick{0.0f};
  bool goingAnyway = false;
};

Autopilot::Autopilot(Engine& engine, std::unique_ptr<std::ostream> record)
    : engine_(engine), controls_(*engine.GetSystem<InputSystem>(), std::move(record)) {}

Autopilot::~Autopilot() = default;

void Autopilot::EndOfFrame() {
  GameManager* gm = GameManager::GM.get();
  if (gm && preparedFor_.get() != gm) {
    // Reading the level's floor is part of loading it, counted apart from the planning.
    const auto began = std::chrono::steady_clock::now();
    Prepare();
    preparationTime_ = std::chrono::steady_clock::now() - began;
  }
  const auto began = std::chrono::steady_clock::now();
  if (!gm) {
    level_.reset();
  } else {
    if (level_ && gm->gameState == GameManager::GameState::Start && level_->player) {
      // A look at the level is spread over three frames, so no frame carries all of it: what the
      // watchers see and where the residents will look, then what the cells cost, then the decision.
      if (stage_ == 0 && Time::time() >= nextThink_) {
        nextThink_ = Time::time() + kThinkInterval;
        stage_ = 1;
      }
      switch (stage_) {
        case 1: level_->lookout.Look(level_->sights); break;
        case 2: level_->costs.Price(level_->sights); break;
        case 3: Think(); break;
        default: break;
      }
      if (stage_) stage_ = stage_ == 3 ? 0 : stage_ + 1;
      Steer();
    } else {
      controls_.Stick(Vector2(0.0f));
    }
  }
  lastFrame_ = std::chrono::steady_clock::now() - began;
  ++framesDriven_;
}

void Autopilot::Prepare() {
  // Once per level, whether or not it can be played: a level it cannot read is said once.
  preparedFor_ = GameManager::GM;
  level_.reset();
  mode_ = Mode::Hold;
  nextThink_ = 0.0f;
  stage_ = 0;
  GameManager* gm = GameManager::GM.get();
  vThirdPersonAnimator* player = gm->playerAnimator.get();
  GameObject* body = player ? &player->gameObject() : engine_.FindWithTag("Player");
  const LevelFloor floor = LevelFloor::Of(engine_, body);
  if (!floor.ground || !body) {
    Log::Warning("autopilot: this scene has no \"Ground\" or no player; standing still");
    return;
  }
  const Bounds ground = floor.ground->bounds();
  if (!(ground.size().x <= FootGrid::kMaxSide && ground.size().z <= FootGrid::kMaxSide)) {
    Log::Warning("autopilot: the ground is too large to plan on; standing still");
    return;
  }
  level_ = std::make_unique<Level>(ground, floor, engine_);
  level_->gm = gm;
  level_->player = &body->transform();
}

void Autopilot::Think() {
  Level& l = *level_;
  GameManager& gm = *l.gm;
  const Vector3 p = l.player->position();
  const auto here = l.grid.CellOf(p);
  const auto start = here ? l.planner.NearestOpen(*here) : std::nullopt;
  if (!start) {
    SetMode(Mode::Hold, "off the floor");
    return;
  }
  const bool watched = l.sights.Seen(*start);
  const float now = Time::time();

  // Stuck against something the grid does not know of: side-step for a moment.
  if (now - l.stuckCheckAt >= 1.0f) {
    const bool pushing = controls_.sentAny() && glm::length(controls_.sent()) > 0.5f;
    if (pushing && glm::length(SightMap::Flat(p) - l.stuckCheck) < 0.2f && now >= l.unstickUntil) {
      l.unstick = Vector2(-controls_.sent().y, controls_.sent().x) * (framesDriven_ % 2 ? 1.0f : -1.0f);
      l.unstickUntil = now + 0.5f;
    }
    l.stuckCheck = SightMap::Flat(p);
    l.stuckCheckAt = now;
  }

  const CanvasManager* canvas = CanvasManager::CM.get();
  const Button* ring = canvas ? canvas->ringBell.get() : nullptr;
  const DirectionalArrowScript* arrow = gm.directionalArrow.get();
  const Transform* target = arrow && arrow->gameObject().activeInHierarchy() ? arrow->target.get() : nullptr;

  std::string fleeing = "seen";
  if (ring && ring->gameObject().activeInHierarchy()) {
    if (!watched) {
      SetMode(Mode::Ring, "at the bell");
      l.route.clear();
      if (now - l.lastPress >= kPressInterval) {
        l.lastPress = now;
        // The bell whose button shows: the one at this door, whatever the arrow showed before.
        l.rung = canvas->ringBellRef ? canvas->ringBellRef : l.heading;
        l.hidingPlace.reset();
        controls_.Press("RingBellButton");
      }
      return;
    }
    fleeing = "the bell is watched";
  } else if (target) {
    l.rung = Ref<BellRing>();
    l.heading = target->gameObject().GetComponent<BellRing>();
    // A bell is rung from its trigger volume; the finish is entered by its own.
    Vector3 goalPoint = target->position();
    if (const BellRing* bell = l.heading.get(); bell && bell->bellTrigger)
      goalPoint = bell->bellTrigger->bounds().center;
    const auto goalCell = l.grid.CellOf(goalPoint);
    const auto goal = goalCell ? l.planner.NearestOpen(*goalCell) : std::nullopt;
    if (!goal) {
      SetMode(Mode::Hold, "the arrow points off the floor");
      return;
    }
    if (!watched) {
      PlanTo(*start, *goal, true);
      return;
    }
    fleeing = "seen on the way";
  } else if (l.rung) {
    // Found out: hide elsewhere, once it stays in sight (a cone swinging over it for a moment,
    // or a guess at where one will look, is not worth a longer way past the resident).
    l.hidingPlaceSeen = l.hidingPlace && l.sights.Seen(*l.hidingPlace) ? l.hidingPlaceSeen + 1 : 0;
    if (l.hidingPlaceSeen >= kFoundOut) {
      l.hidingPlace.reset();
      l.hidingPlaceSeen = 0;
    }
    if (!l.hidingPlace && !FindHidingPlace(*start)) {
      SetMode(Mode::Hold, "nowhere to hide");
      return;
    }
    // Seen on the way, it still heads for the hiding place: the way there leaves sight by the
    // cheapest side, where running to the nearest unseen cell may turn back past the resident.
    SetMode(Mode::Hide, watched ? "slipping away to hide" : "hiding from the resident");
    PlanTo(*start, *l.hidingPlace, false);
    return;
  } else if (!watched) {
    SetMode(Mode::Hold, "nothing to do");
    l.route.clear();
    return;
  }

  // Out of sight by the shortest way, to a cell with room round it.
  auto safe = l.planner.Nearest(*start, [&](Cell c) { return l.costs.FarFromSight(c); });
  if (!safe) safe = l.planner.Nearest(*start, [&](Cell c) { return !l.sights.Seen(c); });
  if (!safe || !l.planner.Plan(*start, *safe, RoutePlanner::Costs{}, l.route)) {
    SetMode(Mode::Hold, "no way out of sight");
    l.route.clear();
    return;
  }
  SetMode(Mode::Flee, fleeing);
  l.progress = 0;
}

void Autopilot::PlanTo(Cell start, Cell goal, bool patient) {
  Level& l = *level_;
  const float now = Time::time();
  const RoutePlanner::Costs costs = patient ? l.costs.Route() : l.costs.Hide();
  if (!l.planner.Plan(start, goal, costs, l.route)) {
    SetMode(Mode::Hold, "no way to the goal");
    l.route.clear();
    return;
  }
  l.progress = 0;
  if (!patient) return;
  // Wait while the way just ahead is watched; after a while, go the cheapest way past.
  const std::size_t ahead = std::min(l.route.size(), static_cast<std::size_t>(kWaitDistance / FootGrid::kCell) + 1);
  const bool blocked = std::any_of(l.route.begin(), l.route.begin() + static_cast<std::ptrdiff_t>(ahead),
                                   [&](Cell c) { return l.sights.Seen(c); });
  if (!blocked) {
    l.waitingSince = -1.0f;
    l.goingAnyway = false;
    SetMode(Mode::Go, "on the way");
    return;
  }
  if (l.waitingSince < 0.0f) l.waitingSince = now;
  if (l.goingAnyway || now - l.waitingSince >= kPatience) {
    l.goingAnyway = true;
    SetMode(Mode::Go, "waited long enough");
    return;
  }
  SetMode(Mode::Wait, "the way ahead is watched");
  l.route.clear();
}

// The nearest place that no point of the rung bell's resident's round can see.
bool Autopilot::FindHidingPlace(Cell start) {
  Level& l = *level_;
  if (const BellRing* bell = l.rung.get())
    l.costs.PriceRound(Lookout::RoundOf(*bell));
  else
    l.costs.PriceRound({});
  // The nearest cell reached without walking into sight that the fewest points of the round
  // see, none if it can be, with half a metre of room on each side.
  const auto w = static_cast<Cell>(l.grid.width());
  const auto h = static_cast<Cell>(l.grid.depth());
  const auto exposure = [&](Cell c) {
    const Cell i = c % w;
    const Cell j = c / w;
    if (i < 2 || j < 2 || i + 2 >= w || j + 2 >= h) return 255;
    int worst = 0;
    for (const Cell n : {c, c - 2, c + 2, c - 2 * w, c + 2 * w}) {
      if (l.sights.Seen(n)) return 255;
      worst = std::max(worst, l.costs.SeenBy(n));
    }
    return worst;
  };
  // Searched in the order of the cheapest ways there, priced as the walk there will be.
  int best = 255;
  l.hidingPlace.reset();
  l.planner.SpreadCheapest(start, l.costs.Hide(), [&](Cell c) {
    const int e = exposure(c);
    if (e < best) {
      best = e;
      l.hidingPlace = c;
    }
    return best > 0;
  });
  if (!l.hidingPlace) l.hidingPlace = l.planner.Nearest(start, [&](Cell c) { return !l.sights.Seen(c); });
  return l.hidingPlace.has_value();
}

void Autopilot::Steer() {
  Level& l = *level_;
  const float now = Time::time();
  if (now < l.unstickUntil) {
    controls_.Stick(l.unstick);
    return;
  }
  if (l.route.empty() || mode_ == Mode::Wait || mode_ == Mode::Hold || mode_ == Mode::Ring) {
    controls_.Stick(Vector2(0.0f));
    return;
  }
  const Vector2 p = SightMap::Flat(l.player->position());
  // Move the progress mark to the route cell nearest the player, never backwards.
  const std::size_t window = std::min(l.route.size(), l.progress + 24);
  float best = 1e30f;
  for (std::size_t k = l.progress; k < window; ++k) {
    const float d = glm::length(l.grid.CentreOf(l.route[k]) - p);
    if (d < best) {
      best = d;
      l.progress = k;
    }
  }
  const Vector2 end = l.grid.CentreOf(l.route.back());
  if (l.progress + 1 >= l.route.size() && glm::length(end - p) < 0.15f) {
    controls_.Stick(Vector2(0.0f));
    return;
  }
  // The farthest route cell a few metres on that can be walked to in a straight line.
  const auto here = l.grid.CellOf(l.player->position());
  std::size_t carrot = std::min(l.progress + 1, l.route.size() - 1);
  const std::size_t reach =
      std::min(l.route.size() - 1, l.progress + static_cast<std::size_t>(kLookAhead / FootGrid::kCell));
  for (std::size_t k = reach; here && k > carrot; --k)
    if (l.grid.Walkable(*here, l.route[k])) {
      carrot = k;
      break;
    }
  Vector2 d = l.grid.CentreOf(l.route[carrot]) - p;
  if (glm::length(d) < 1e-4f) d = end - p;
  if (glm::length(d) < 1e-4f) {
    controls_.Stick(Vector2(0.0f));
    return;
  }
  d = glm::normalize(d);
  // The stick works relative to the view: up on the stick is away from the camera.
  Vector2 forward(0.0f, 1.0f);
  if (const Camera* camera = Camera::main()) {
    const Vector3 f = camera->transform().forward();
    if (Vector2 flat(f.x, f.z); glm::length(flat) > 1e-3f) forward = glm::normalize(flat);
  }
  const Vector2 right(forward.y, -forward.x);
  controls_.Stick(Vector2(glm::dot(d, right), glm::dot(d, forward)));
}

void Autopilot::SetMode(Mode mode, const std::string& why) {
  if (mode == mode_) return;
  mode_ = mode;
  Trace::Emit("autopilot", {{"mode", ModeName(static_cast<int>(mode))}, {"why", why}});
}

}  // namespace app
