#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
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
#include "platform/anim/Animator.h"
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
// A new route replaces the one followed to the same goal only when that one now costs more
// than this (in cells of walking) over the new one's cost: about one cell near sight.
constexpr float kKeepWaySlack = 3.0f;
// A long frame runs at most this many slices; the rest of its time is not made up.
constexpr float kMostSlices = 4.0f;
// What a search does in a slice of its own, and beside a look: cells taken off its queue, and
// points of a round looked from.
constexpr std::size_t kSearchAlone = 700;
constexpr std::size_t kSearchBeside = 150;
constexpr std::size_t kRoundAlone = 1;
constexpr std::size_t kRoundBeside = 0;

// The processor time this thread has had.
std::chrono::nanoseconds ThreadTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

const char* ModeName(int mode) {
  static const char* const names[] = {"hold", "go", "wait", "flee", "ring", "hide"};
  return names[mode];
}

}  // namespace

struct Autopilot::Level {
  Level(const Bounds& ground, const LevelFloor& floor, Engine& engine)
      : grid(ground, floor.solids), planner(grid), front(grid), back(grid), costs(grid), lookout(engine) {}

  Ref<GameManager> gm;
  Ref<Transform> player;
  FootGrid grid;
  RoutePlanner planner;
  // What the watchers saw at the last look, and what the look under way is marking.
  SightMap front;
  SightMap back;
  SightMap* sights = &front;
  SightMap* next = &back;
  CostLayers costs;
  Lookout lookout;

  std::vector<Cell> route;
  std::size_t progress = 0;
  Ref<BellRing> heading;  // the bell the arrow showed last
  Ref<BellRing> rung;     // the bell rung last, whose resident is being hidden from
  Ref<BellRing> priced;   // the bell whose resident's round the hide prices are from
  std::optional<Cell> hidingPlace;
  int hidingPlaceSeen = 0;  // looks in a row that found it watched
  int leastSeen = 255;      // the fewest points of the round that see a place found so far
  Cell searchStart = 0;     // where the hiding place is sought from
  bool shown = false;       // a watcher showed the player's cell at the last look (not a guess)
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
  const auto worked = ThreadTime();
  if (!gm) {
    level_.reset();
  } else {
    if (level_ && gm->gameState == GameManager::GameState::Start && level_->player) {
      // The work goes by game time, the same whatever the frame rate: a slice for each
      // kSlice seconds, so no frame carries a whole look or a whole long search.
      slices_ = std::min(slices_ + Time::deltaTime() / kSlice, kMostSlices);
      while (slices_ >= 0.999f) {
        slices_ = std::max(0.0f, slices_ - 1.0f);
        Slice();
      }
      Steer();
    } else {
      controls_.Stick(Vector2(0.0f));
    }
  }
  lastFrame_ = std::chrono::steady_clock::now() - began;
  lastFrameWork_ = ThreadTime() - worked;
  ++framesDriven_;
}

void Autopilot::Prepare() {
  // Once per level, whether or not it can be played: a level it cannot read is said once.
  preparedFor_ = GameManager::GM;
  level_.reset();
  mode_ = Mode::Hold;
  nextThink_ = 0.0f;
  stage_ = Stage::Idle;
  slices_ = 0.0f;
  job_ = Job::None;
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

// One slice of work: a stage of the look under way, or the next look when it is due, and a
// little more of the search a decision waits on.
void Autopilot::Slice() {
  Level& l = *level_;
  bool looked = true;
  switch (stage_) {
    case Stage::Idle:
      // What the watchers show now, then where the residents will look (each spread over two
      // slices), then what the cells cost and the decision: marked aside, so a search under
      // way reads a whole look.
      if (Time::time() < nextThink_) {
        looked = false;
        break;
      }
      nextThink_ = Time::time() + kThinkInterval;
      l.next->Clear();
      l.lookout.LookCones(*l.next);
      stage_ = Stage::Look;
      break;
    case Stage::Look:
      l.lookout.LookOthers(*l.next);
      if (const auto at = PlayerCell()) l.shown = l.next->Seen(*at);
      l.lookout.Foresee(*l.next, 0, 2);
      stage_ = Stage::Foresee;
      break;
    case Stage::Foresee:
      l.lookout.Foresee(*l.next, 1, 2);
      stage_ = Stage::Decide;
      break;
    case Stage::Decide:
      l.costs.Price(*l.next);
      std::swap(l.sights, l.next);
      Think();
      stage_ = Stage::Idle;
      break;
  }
  if (job_ != Job::None) AdvanceJob(!looked);
}

bool Autopilot::Gesturing() const {
  const vThirdPersonAnimator* player = level_->gm ? level_->gm->playerAnimator.get() : nullptr;
  Animator* animator = player ? player->animator : nullptr;
  if (!animator) return false;
  return animator->GetCurrentAnimatorStateInfo().IsName("RingBell") ||
         animator->GetNextAnimatorStateInfo().IsName("RingBell");
}

std::optional<Cell> Autopilot::PlayerCell() const {
  const Level& l = *level_;
  const auto here = l.grid.CellOf(l.player->position());
  return here ? l.planner.NearestOpen(*here) : std::nullopt;
}

void Autopilot::Think() {
  Level& l = *level_;
  GameManager& gm = *l.gm;
  const Vector3 p = l.player->position();
  const auto start = PlayerCell();
  if (!start) {
    job_ = Job::None;
    SetMode(Mode::Hold, "off the floor");
    return;
  }
  const bool watched = l.sights->Seen(*start);
  const float now = Time::time();

  // Stuck against something the grid does not know of: side-step for a moment. Not while the
  // player rings a bell: the stick does nothing during the gesture, as a player sees.
  if (Gesturing()) {
    l.stuckCheck = SightMap::Flat(p);
    l.stuckCheckAt = now;
  } else if (now - l.stuckCheckAt >= 1.0f) {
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
        l.stuckCheckAt = now;  // the gesture it starts is no stop against a wall
        // Its resident's round is priced while the ring goes on, ready for the hiding place.
        SeekHidingPlace();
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
      job_ = Job::None;
      SetMode(Mode::Hold, "the arrow points off the floor");
      return;
    }
    if (!watched) {
      PlanTo(*start, *goal, true);
      return;
    }
    // Where a watcher will look soon, not yet where one looks: on by the cheapest way past,
    // which leaves that ground as it can; turning back through it is no safer.
    if (!l.shown) {
      PlanTo(*start, *goal, true, true);
      return;
    }
    fleeing = "seen on the way";
  } else if (l.rung) {
    if ((job_ == Job::PriceRound || job_ == Job::FindHidingPlace) && l.priced == l.rung) return;  // still sought
    // Found out: hide elsewhere, once it stays in sight (a cone swinging over it for a moment,
    // or a guess at where one will look, is not worth a longer way past the resident).
    l.hidingPlaceSeen = l.hidingPlace && l.sights->Seen(*l.hidingPlace) ? l.hidingPlaceSeen + 1 : 0;
    if (l.hidingPlaceSeen >= kFoundOut) {
      l.hidingPlace.reset();
      l.hidingPlaceSeen = 0;
    }
    if (!l.hidingPlace) {
      SeekHidingPlace();
      return;
    }
    // Seen on the way, it still heads for the hiding place: the way there leaves sight by the
    // cheapest side, where running to the nearest unseen cell may turn back past the resident.
    PlanTo(*start, *l.hidingPlace, false);
    return;
  } else if (!watched) {
    job_ = Job::None;
    SetMode(Mode::Hold, "nothing to do");
    l.route.clear();
    return;
  }

  // Out of sight by the shortest way, to a cell with room round it.
  job_ = Job::None;
  auto safe = l.planner.Nearest(*start, [&](Cell c) { return l.costs.FarFromSight(c); });
  if (!safe) safe = l.planner.Nearest(*start, [&](Cell c) { return !l.sights->Seen(c); });
  if (!safe || !l.planner.Plan(*start, *safe, RoutePlanner::Costs{}, l.route)) {
    SetMode(Mode::Hold, "no way out of sight");
    l.route.clear();
    return;
  }
  SetMode(Mode::Flee, fleeing);
  l.progress = 0;
}

void Autopilot::PlanTo(Cell start, Cell goal, bool patient, bool through) {
  Level& l = *level_;
  const Job job = patient ? Job::Go : Job::Hide;
  goThrough_ = through;
  if (job_ == job && jobGoal_ == goal) {
    // The search for this way goes on; meanwhile the old way is followed while it is clear.
    if (patient) StopShortOfSight();
    return;
  }
  const bool watched = l.sights->Seen(start);
  Begin(job, goal, watched ? "slipping away to hide" : "hiding from the resident");
  l.planner.BeginPlan(start, goal, patient ? l.costs.Route() : l.costs.Hide());
}

void Autopilot::StopShortOfSight() {
  Level& l = *level_;
  if (mode_ != Mode::Go || l.goingAnyway) return;
  const std::size_t ahead =
      std::min(l.route.size(), l.progress + static_cast<std::size_t>(kWaitDistance / FootGrid::kCell) + 1);
  for (std::size_t k = l.progress; k < ahead; ++k)
    if (l.sights->Seen(l.route[k])) {
      if (l.waitingSince < 0.0f) l.waitingSince = Time::time();
      SetMode(Mode::Wait, "the way ahead is watched");
      l.route.clear();
      return;
    }
}

void Autopilot::Begin(Job job, Cell goal, const std::string& why) {
  Level& l = *level_;
  job_ = job;
  jobGoal_ = goal;
  jobWhy_ = why;
  switch (job) {
    case Job::PriceRound:
      l.priced = l.rung;
      if (const BellRing* bell = l.rung.get())
        l.costs.BeginRound(Lookout::RoundOf(*bell, l.grid));
      else
        l.costs.BeginRound({});
      break;
    case Job::FindHidingPlace: SearchForHidingPlace(); break;
    default: break;
  }
}

void Autopilot::AdvanceJob(bool alone) {
  Level& l = *level_;
  switch (job_) {
    case Job::None: break;
    case Job::Go:
    case Job::Hide:
      if (l.planner.Advance(alone ? kSearchAlone : kSearchBeside)) {
        const bool patient = job_ == Job::Go;
        job_ = Job::None;
        RouteFound(patient);
      }
      break;
    case Job::PriceRound:
      if (l.costs.AdvanceRound(alone ? kRoundAlone : kRoundBeside)) Begin(Job::FindHidingPlace);
      break;
    case Job::FindHidingPlace:
      if (l.planner.Advance(alone ? kSearchAlone : kSearchBeside)) {
        job_ = Job::None;
        HidingPlaceFound();
      }
      break;
  }
}

void Autopilot::RouteFound(bool patient) {
  Level& l = *level_;
  const float now = Time::time();
  const auto end = l.planner.ended();
  if (!end) {
    SetMode(Mode::Hold, "no way to the goal");
    l.route.clear();
    return;
  }
  // The way it is on stays unless the new one is clearly cheaper: two ways about as dear, taken
  // by turns, would leave it dithering on the spot.
  const bool sameGoal = !l.route.empty() && l.route.back() == *end && l.progress < l.route.size();
  if (!sameGoal || l.planner.CostOf(std::span(l.route).subspan(l.progress)) > l.planner.endCost() + kKeepWaySlack) {
    l.planner.RouteTo(*end, l.route);
    l.progress = 0;
  }
  if (!patient) {
    SetMode(Mode::Hide, jobWhy_);
    return;
  }
  if (goThrough_) {
    SetMode(Mode::Go, "on past where they will look");
    return;
  }
  // Wait while the way just ahead is watched (as the last look saw it); after a while, go the
  // cheapest way past.
  const std::size_t ahead =
      std::min(l.route.size(), l.progress + static_cast<std::size_t>(kWaitDistance / FootGrid::kCell) + 1);
  const bool blocked =
      std::any_of(l.route.begin() + static_cast<std::ptrdiff_t>(l.progress),
                  l.route.begin() + static_cast<std::ptrdiff_t>(ahead), [&](Cell c) { return l.sights->Seen(c); });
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

// Prices the rung bell's round unless that is done or under way, then seeks the hiding place.
void Autopilot::SeekHidingPlace() {
  Level& l = *level_;
  if (l.priced == l.rung && (job_ == Job::PriceRound || job_ == Job::FindHidingPlace)) return;
  Begin(l.priced == l.rung && l.costs.roundPriced() ? Job::FindHidingPlace : Job::PriceRound);
}

// The nearest place that no point of the rung bell's resident's round can see: the cheapest
// ways out are searched, priced as the walk there will be, for the cell that the fewest points
// of the round see, none if it can be, with half a metre of room on each side.
void Autopilot::SearchForHidingPlace() {
  Level& l = *level_;
  const auto start = PlayerCell();
  if (!start) {
    job_ = Job::None;
    return;
  }
  jobWhy_ = l.sights->Seen(*start) ? "slipping away to hide" : "hiding from the resident";
  l.searchStart = *start;
  l.hidingPlace.reset();
  l.leastSeen = 255;
  l.planner.BeginSpread(*start, l.costs.Hide(), [&l](Cell c) {
    const auto w = static_cast<Cell>(l.grid.width());
    const auto h = static_cast<Cell>(l.grid.depth());
    const Cell i = c % w;
    const Cell j = c / w;
    int exposure = 255;
    if (i >= 2 && j >= 2 && i + 2 < w && j + 2 < h) {
      exposure = 0;
      for (const Cell n : {c, c - 2, c + 2, c - 2 * w, c + 2 * w}) {
        if (l.sights->Seen(n)) {
          exposure = 255;
          break;
        }
        exposure = std::max(exposure, l.costs.SeenBy(n));
      }
    }
    if (exposure < l.leastSeen) {
      l.leastSeen = exposure;
      l.hidingPlace = c;
    }
    return l.leastSeen > 0;
  });
}

void Autopilot::HidingPlaceFound() {
  Level& l = *level_;
  if (l.hidingPlace && mode_ == Mode::Ring) return;  // found while ringing: gone to once the ring is over
  if (l.hidingPlace) {
    // The search reached it by the cheapest way there: that is the way to go.
    l.planner.RouteTo(*l.hidingPlace, l.route);
    l.progress = 0;
    SetMode(Mode::Hide, jobWhy_);
    return;
  }
  l.hidingPlace = l.planner.Nearest(l.searchStart, [&](Cell c) { return !l.sights->Seen(c); });
  if (!l.hidingPlace) {
    SetMode(Mode::Hold, "nowhere to hide");
    return;
  }
  if (const auto start = PlayerCell()) PlanTo(*start, *l.hidingPlace, false);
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
  // The farthest route cell a few metres on that can be walked to in a straight line, one that
  // cuts no corner into sight the route keeps out of.
  const auto here = l.grid.CellOf(l.player->position());
  std::size_t carrot = std::min(l.progress + 1, l.route.size() - 1);
  const std::size_t reach =
      std::min(l.route.size() - 1, l.progress + static_cast<std::size_t>(kLookAhead / FootGrid::kCell));
  const bool inSight = here && l.sights->Seen(*here);
  for (std::size_t k = reach; here && k > carrot; --k) {
    bool clear = true;
    l.grid.Walk(l.grid.CentreOf(*here), l.grid.CentreOf(l.route[k]),
                [&](Cell c) { return clear = !l.grid.Blocked(c) && (inSight || !l.sights->Seen(c)); });
    if (clear) {
      carrot = k;
      break;
    }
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
