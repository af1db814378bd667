#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/autopilot/RoutePlanner.h"
#include "app/autopilot/SightMap.h"
#include "app/levelmap/FootGrid.h"
#include "app/levelmap/LevelFloor.h"
#include "game/flow/DirectionalArrowScript.h"
#include "game/flow/GameManager.h"
#include "game/interaction/BellRing.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/watchers/CCTVTrigger.h"
#include "game/watchers/FieldOfView.h"
#include "game/watchers/FollowAI.h"
#include "game/watchers/Radar.h"
#include "game/watchers/Vehicle.h"
#include "game/watchers/VehicleWaypoint.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/system/Trace.h"
#include "platform/ui/Button.h"

using namespace platform;

namespace app {

namespace {

using Cell = FootGrid::Cell;

// Room kept from what a watcher sees: its cone may swing, and the player is not a point.
constexpr float kConeMargin = 0.9f;
constexpr float kConeWiden = 10.0f;  // degrees on each side of a cone
constexpr float kBodyRadius = 1.4f;  // a resident catches the player it touches
// How far ahead a resident's round is foreseen, in seconds, and at how many moments.
constexpr float kForesight = 2.0f;
constexpr int kForesightSamples = 3;
constexpr float kBeamWiden = 16.0f;
constexpr float kCameraMargin = 0.8f;
constexpr float kCarRadius = 3.0f;
// A route pays this many cells of walking to enter a watched cell, and a little to pass within
// a metre of one, so it keeps its distance where it can.
constexpr std::uint8_t kWatchedCost = 60;
constexpr std::uint8_t kNearCost = 3;
constexpr int kNearCells = 4;
// Watched cells this close ahead on the route make the autopilot stop and wait.
constexpr float kWaitDistance = 10.0f;
// After this long waiting it goes anyway, the cheapest way past.
constexpr float kPatience = 12.0f;
constexpr float kLookAhead = 3.0f;
constexpr float kPressInterval = 1.0f;
// The way to a hiding place keeps this far from the points of the resident's round.
constexpr float kRoundClearance = 2.5f;
constexpr float kRoundStep = 1.0f;
// Looks in a row that must find the hiding place watched before another is sought.
constexpr int kFoundOut = 3;
constexpr std::uint8_t kRoundCost = 30;
// And each cell that the round sees costs a little more for every point of it that sees it.
constexpr int kSeenByCost = 10;

Vector2 Flat(const Vector3& p) { return {p.x, p.z}; }

float YawOf(const Vector3& forward) { return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f; }

const char* ModeName(int mode) {
  static const char* const names[] = {"hold", "go", "wait", "flee", "ring", "hide"};
  return names[mode];
}

}  // namespace

struct Autopilot::Level {
  Level(const Bounds& ground, const LevelFloor& floor)
      : grid(ground, floor.solids), planner(grid), sights(grid), hidden(grid), seenBy(grid.cellCount(), 0) {}

  Ref<GameManager> gm;
  Ref<Transform> player;
  FootGrid grid;
  RoutePlanner planner;
  SightMap sights;                       // what the watchers see now
  SightMap hidden;                       // what the resident of the bell just rung sees from one point of its round
  std::vector<std::uint8_t> seenBy;      // how many points of that round see each cell
  std::vector<std::uint8_t> nearRound;   // close to the points of that round
  std::vector<std::uint8_t> seenByCost;  // what passing each cell costs a way to hide
  std::vector<std::uint8_t> costs;       // what entering each cell costs a route
  std::vector<Ref<FieldOfView>> cones;
  std::vector<Ref<FollowAI>> residents;
  std::vector<Ref<Radar>> radars;
  std::vector<Ref<CCTVTrigger>> cameras;
  std::vector<Ref<Vehicle>> cars;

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
    : engine_(engine), input_(*engine.GetSystem<InputSystem>()), record_(std::move(record)) {
  if (record_) *record_ << "# Recorded by the autopilot.\n";
}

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
        case 1:
          Look();
          Foresee();
          break;
        case 2: level_->sights.Costs(level_->costs, kWatchedCost, kNearCost, kNearCells); break;
        case 3: Think(); break;
        default: break;
      }
      if (stage_) stage_ = stage_ == 3 ? 0 : stage_ + 1;
      Steer();
    } else {
      Stick(Vector2(0.0f));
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
  level_ = std::make_unique<Level>(ground, floor);
  level_->gm = gm;
  level_->player = &body->transform();
  for (FieldOfView* c : engine_.FindObjectsOfType<FieldOfView>(true)) level_->cones.emplace_back(c);
  for (FollowAI* a : engine_.FindObjectsOfType<FollowAI>(true)) level_->residents.emplace_back(a);
  for (Radar* r : engine_.FindObjectsOfType<Radar>(true)) level_->radars.emplace_back(r);
  for (CCTVTrigger* t : engine_.FindObjectsOfType<CCTVTrigger>(true)) level_->cameras.emplace_back(t);
  for (Vehicle* v : engine_.FindObjectsOfType<Vehicle>(true)) level_->cars.emplace_back(v);
}

// Marks what every watcher in view covers now, as the player sees it drawn on the ground.
void Autopilot::Look() {
  Level& l = *level_;
  l.sights.Clear();
  std::vector<Vector2> corners;
  for (const Ref<FieldOfView>& ref : l.cones) {
    FieldOfView* cone = ref.get();
    if (!cone || !cone->enabled() || !cone->gameObject().activeInHierarchy()) continue;
    const Transform& t = cone->transform();
    const Vector2 apex = Flat(t.position());
    const MeshFilter* filter = cone->viewMeshFilter.get();
    const Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh || mesh->vertices().size() < 3) {
      l.sights.Fan(apex, YawOf(t.forward()), cone->viewAngle + 2 * kConeWiden, cone->viewRadius + kConeMargin, 48,
                   kConeMargin);
      continue;
    }
    // The drawn fan, pushed out by the margin and opened a little at both sides.
    const auto& v = mesh->vertices();
    corners.clear();
    corners.push_back(apex);
    const auto out = [&](Vector2 p, float turn) {
      const Vector2 d = p - apex;
      const float length = glm::length(d) + kConeMargin;
      const float yaw =
          (length > kConeMargin ? std::atan2(d.x, d.y) * 180.0f / 3.14159265f : YawOf(t.forward())) + turn;
      corners.push_back(apex + SightMap::Direction(yaw) * length);
    };
    out(Flat(t.TransformPoint(v[1])), -kConeWiden);
    for (std::size_t k = 1; k < v.size(); ++k) out(Flat(t.TransformPoint(v[k])), 0.0f);
    out(Flat(t.TransformPoint(v.back())), kConeWiden);
    l.sights.FillPolygon(corners);
  }
  for (const Ref<FollowAI>& ref : l.residents) {
    FollowAI* ai = ref.get();
    if (!ai || !ai->gameObject().activeInHierarchy()) continue;
    l.sights.Disc(Flat(ai->transform().position()), kBodyRadius);
  }
  for (const Ref<Radar>& ref : l.radars) {
    Radar* radar = ref.get();
    if (!radar || !radar->enabled() || !radar->gameObject().activeInHierarchy()) continue;
    const Light* light = radar->spotLight.get();
    const float beam = light ? light->spotAngle : 30.0f;
    const Transform& t = radar->transform();
    l.sights.Fan(Flat(t.position()), YawOf(t.forward()), beam + 2 * kBeamWiden, radar->viewDistance, 24);
  }
  for (const Ref<CCTVTrigger>& ref : l.cameras) {
    CCTVTrigger* zone = ref.get();
    if (!zone || !zone->gameObject().activeInHierarchy()) continue;
    // The volume may be several boxes that together follow the camera's round footprint.
    for (const Collider* c : zone->gameObject().GetComponents<Collider>())
      if (c->enabled()) l.sights.Area(Footprint::Of(*c), kCameraMargin);
  }
  for (const Ref<Vehicle>& ref : l.cars) {
    Vehicle* car = ref.get();
    if (!car || !car->gameObject().activeInHierarchy()) continue;
    const Vector2 at = Flat(car->transform().position());
    l.sights.Disc(at, kCarRadius);
    if (const Transform* park = car->target.get()) {
      // The lane it drives down to its parking point.
      const Vector2 to = Flat(park->position());
      const Vector2 d = to - at;
      if (glm::length(d) > 0.1f) {
        const Vector2 side = Vector2(-d.y, d.x) / glm::length(d) * kCarRadius;
        const Vector2 lane[] = {at - side, to - side, to + side, at + side};
        l.sights.FillPolygon(lane);
      }
    }
  }
}

void Autopilot::Foresee() {
  for (const Ref<FollowAI>& ref : level_->residents)
    if (FollowAI* ai = ref.get(); ai && ai->gameObject().activeInHierarchy()) ForeseeRound(*ai);
}

// Where a resident's cone will look over the next seconds: it walks its round (the level's
// route points, at their speeds, waiting where they say) facing the way it walks, and a cone
// that is off comes on a second after a point that switches it on.
void Autopilot::ForeseeRound(const FollowAI& ai) {
  const FieldOfView* cone = ai.fieldOfView.get();
  if (!cone) return;
  bool on = cone->gameObject().activeInHierarchy();
  float onAt = on ? 0.0f : 1e9f;
  const Transform& t = ai.transform();
  Vector2 at = Flat(t.position());
  Vector2 facing = Flat(t.forward());
  const VehicleWaypoint* point = ai.currentWaypoint();
  float speed = ai.movementSpeed;
  float wait = ai.remainingWait();
  if (ai.stopAi) point = nullptr;
  float clock = 0.0f;
  for (int sample = 1; sample <= kForesightSamples; ++sample) {
    const float until = kForesight * static_cast<float>(sample) / static_cast<float>(kForesightSamples);
    for (int guard = 0; point && clock < until && guard < 64; ++guard) {
      if (wait > 0.0f) {
        const float w = std::min(wait, until - clock);
        wait -= w;
        clock += w;
        continue;
      }
      const Vector2 goal = Flat(point->transform().position());
      const float d = glm::length(goal - at);
      if (d * d <= point->radius * point->radius) {
        if (point->radarState && !on) onAt = std::min(onAt, clock + 1.0f);
        speed = point->speed;
        wait = point->waitTime;
        point = point->nextPoint.get();
        continue;
      }
      if (speed <= 0.0f) break;
      const float step = std::min(d, (until - clock) * speed);
      facing = (goal - at) / d;
      at += facing * step;
      clock += step / speed;
    }
    if (clock >= onAt) on = true;
    // The cone swings about the way the resident faces by its sweep.
    if (on)
      l().sights.Fan(at, std::atan2(facing.x, facing.y) * 180.0f / 3.14159265f,
                     std::min(360.0f, cone->viewAngle + 2 * (cone->radarRotationAngle + kConeWiden)),
                     cone->viewRadius + kConeMargin, 28, kConeMargin);
  }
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
    const bool pushing = sentAny_ && glm::length(sent_) > 0.5f;
    if (pushing && glm::length(Flat(p) - l.stuckCheck) < 0.2f && now >= l.unstickUntil) {
      l.unstick = Vector2(-sent_.y, sent_.x) * (framesDriven_ % 2 ? 1.0f : -1.0f);
      l.unstickUntil = now + 0.5f;
    }
    l.stuckCheck = Flat(p);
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
        Press("RingBellButton");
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
  auto safe = l.planner.Nearest(*start, [&](Cell c) { return l.costs[c] == 0; });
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
  RoutePlanner::Costs costs{l.costs, {}, {}};
  if (!patient) costs = HideCosts();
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
  const BellRing* bell = l.rung.get();
  const FollowAI* resident = bell ? bell->_AI.get() : nullptr;
  // How many points of the round see each cell.
  std::fill(l.seenBy.begin(), l.seenBy.end(), std::uint8_t{0});
  const auto count = [&]() {
    const auto seen = l.hidden.seenRows();
    const std::size_t first = l.hidden.seenRowsStart();
    for (std::size_t k = 0; k < seen.size(); ++k)
      if (seen[k] && l.seenBy[first + k] < 255) ++l.seenBy[first + k];
  };
  std::vector<Vector2> round;
  std::vector<Vector2> along;  // every metre of the round
  if (resident) {
    const FieldOfView* cone = resident->fieldOfView.get();
    const float radius = (cone ? cone->viewRadius : 10.0f) + 1.5f;
    round.push_back(Flat(resident->transform().position()));
    std::vector<const Transform*> visited;
    for (const Transform* point = resident->target.get();
         point && round.size() < 32 && std::find(visited.begin(), visited.end(), point) == visited.end();) {
      visited.push_back(point);
      round.push_back(Flat(point->position()));
      const auto* waypoint = point->gameObject().GetComponent<VehicleWaypoint>();
      const VehicleWaypoint* next = waypoint ? waypoint->nextPoint.get() : nullptr;
      point = next ? &next->transform() : nullptr;
    }
    // Every metre along each leg of the round, not only its points: it looks as it walks.
    for (std::size_t k = 0; k < round.size(); ++k) {
      const Vector2 a = round[k];
      const Vector2 b = round[(k + 1) % round.size()];
      const int steps = std::max(1, static_cast<int>(glm::length(b - a) / kRoundStep));
      for (int n = 0; n < steps; ++n)
        along.push_back(a + (b - a) * (static_cast<float>(n) / static_cast<float>(steps)));
    }
    for (const Vector2& from : along) {
      l.hidden.Clear();
      l.hidden.Fan(from, 0.0f, 360.0f, radius, 144, 0.5f);
      count();
    }
  } else if (bell) {
    l.hidden.Clear();
    l.hidden.Fan(Flat(bell->transform().position()), 0.0f, 360.0f, 11.5f, 144, 0.5f);
    count();
  }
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
      worst = std::max(worst, static_cast<int>(l.seenBy[n]));
    }
    return worst;
  };
  // The way there keeps clear of the round itself: the resident walks it as the player leaves.
  l.hidden.Clear();
  for (const Vector2& point : along) l.hidden.Disc(point, kRoundClearance);
  l.nearRound.resize(l.hidden.cells().size());
  std::transform(l.hidden.cells().begin(), l.hidden.cells().end(), l.nearRound.begin(),
                 [](std::uint8_t near) { return near ? kRoundCost : std::uint8_t{0}; });
  l.seenByCost.resize(l.seenBy.size());
  std::transform(l.seenBy.begin(), l.seenBy.end(), l.seenByCost.begin(),
                 [](std::uint8_t n) { return static_cast<std::uint8_t>(std::min<int>(n, kSeenByCost)); });
  // Searched in the order of the cheapest ways there, priced as the walk there will be.
  int best = 255;
  l.hidingPlace.reset();
  l.planner.SpreadCheapest(start, HideCosts(), [&](Cell c) {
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
    Stick(l.unstick);
    return;
  }
  if (l.route.empty() || mode_ == Mode::Wait || mode_ == Mode::Hold || mode_ == Mode::Ring) {
    Stick(Vector2(0.0f));
    return;
  }
  const Vector2 p = Flat(l.player->position());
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
    Stick(Vector2(0.0f));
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
    Stick(Vector2(0.0f));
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
  Stick(Vector2(glm::dot(d, right), glm::dot(d, forward)));
}

// On the way to hide, the resident's own path is dear too, and every point of its round that
// sees a cell makes it dearer.
RoutePlanner::Costs Autopilot::HideCosts() const {
  const Level& l = *level_;
  return {l.costs, l.nearRound, l.seenByCost};
}

void Autopilot::SetMode(Mode mode, const std::string& why) {
  if (mode == mode_) return;
  mode_ = mode;
  Trace::Emit("autopilot", {{"mode", ModeName(static_cast<int>(mode))}, {"why", why}});
}

void Autopilot::Stick(Vector2 value) {
  // Whole hundredths: the stick is not resent for changes no one could tell apart.
  value = glm::round(value * 100.0f) / 100.0f;
  if (sentAny_ && value == sent_) return;
  sent_ = value;
  sentAny_ = true;
  ScriptedAction a;
  a.kind = ScriptedAction::Kind::Joystick;
  a.time = Time::unscaledTime();
  a.joystick = value;
  input_.Perform(a);
  if (record_) {
    char line[96];
    std::snprintf(line, sizeof line, "{\"time\": %.4f, \"joystick\": [%.2f, %.2f]}\n", ReplayTime(), value.x, value.y);
    *record_ << line << std::flush;
  }
}

double Autopilot::ReplayTime() {
  // Written half a frame on, so the replay's frame finding puts it in the frame that acts on it.
  return static_cast<double>(Time::unscaledTime()) + static_cast<double>(Time::unscaledDeltaTime()) / 2;
}

void Autopilot::Press(const std::string& button) {
  ScriptedAction a;
  a.kind = ScriptedAction::Kind::Press;
  a.time = Time::unscaledTime();
  a.button = button;
  input_.Perform(a);
  Trace::Emit("autopilot", {{"press", button}});
  if (record_) {
    char time[32];
    std::snprintf(time, sizeof time, "%.4f", ReplayTime());
    *record_ << "{\"time\": " << time << ", \"press\": \"" << button << "\"}\n" << std::flush;
  }
}

}  // namespace app
