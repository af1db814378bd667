/*
 * Searches for the player in a coroutine and lets Update turn the result into an alarm timer, the
 * cone's colour and, when the timer is full, a report to the level. CanSeePlayer links the two:
 * the search writes it, while Update and RadarMovement read it every frame in between.
 * RadarMovement sweeps the cone or keeps it on the seen player, and LateUpdate then rebuilds the
 * mesh from rays cast at the new yaw. Search and drawing use the same obstacle mask and both stop
 * while the eye is inside an obstacle.
 */
#include "game/watchers/FieldOfView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/flow/Catcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/player/vThirdPersonAnimator.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/LevelProgress.h"
#include "game/watchers/AiAudioManager.h"
#include "game/watchers/FollowAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberText.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayFan.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;
using GameState = GameManager::GameState;

namespace {
// Caps on a cone's work per frame, far above any level (listed in content/README.md, "Limits"):
// the mesh casts up to kMaxRaySteps + 1 rays and kMaxEdgeSteps more per edge between them.
constexpr double kMaxViewRadius = 100;
constexpr long kMaxRaySteps = 1000;
// Each step halves the angle between two rays, so 16 steps narrow a gap of 1 degree to about
// 0.000015 degrees.
constexpr int kMaxEdgeSteps = 16;
constexpr double kMaxSweepsPerSecond = 10;
}  // namespace

DOORSTEP_TYPE(FieldOfView) {
  r.Field("viewRadius", &FieldOfView::viewRadius)
      .Range(0, kMaxViewRadius)
      .Field("viewAngle", &FieldOfView::viewAngle)
      .Range(0, 360)
      .Field("targetMask", &FieldOfView::targetMask)
      .Field("obstacleMask", &FieldOfView::obstacleMask)
      .Field("meshResolution", &FieldOfView::meshResolution)
      .Field("edgeResolveIterations", &FieldOfView::edgeResolveIterations)
      .Range(0, kMaxEdgeSteps)
      .Field("edgeDstThreshold", &FieldOfView::edgeDstThreshold)
      .Field("viewMeshFilter", &FieldOfView::viewMeshFilter)
      .Required()
      .Field("radarRotationSpeed", &FieldOfView::radarRotationSpeed)
      .Range(0, kMaxSweepsPerSecond)
      .Field("radarRotationAngle", &FieldOfView::radarRotationAngle)
      .Field("_AI", &FieldOfView::_AI)
      .Required()
      .Field("aiAudio", &FieldOfView::aiAudio)
      .Required()
      .Method("FindTargetsWithDelay", &FieldOfView::FindTargetsWithDelay)
      .Check([](const FieldOfView& f) -> std::string {
        // The fan's step angle divides by the ray count, and every ray is cast each frame.
        const double steps = std::round(static_cast<double>(f.viewAngle) * f.meshResolution);
        // A 90-degree cone at resolution 0.005 gives 0.45, which rounds to 0 and is refused; at
        // resolution 1 it gives 90 steps and passes.
        if (steps < 1) return "viewAngle x meshResolution must round to at least 1 ray step";
        // At 90 degrees a resolution of 12 gives 1080 steps and is refused. Counts from 1e15 up
        // are printed as doubles, because a large enough one would not fit the cast to long long.
        if (steps > kMaxRaySteps)
          return "meshResolution " + NumberText(f.meshResolution) + " at viewAngle " + NumberText(f.viewAngle) +
                 " gives " + (steps < 1e15 ? std::to_string(static_cast<long long>(steps)) : NumberText(steps)) +
                 " ray steps, outside 1 .. " + std::to_string(kMaxRaySteps);
        return {};
      });
}

namespace {
// Gates the search, the alarm timer and the sweep, so that all three stand still outside the Start
// state.
bool Running() {
  GameManager* gm = GameManager::GM.get();
  return gm && gm->gameState == GameState::Start;
}
const Vector3 kZero{0, 0, 0};
}  // namespace

void FieldOfView::Start() {
  if (MeshFilter* filter = viewMeshFilter.get()) {
    // A material of this cone's own, so colouring one cone leaves the others as they are.
    if (auto* renderer = filter->gameObject().GetComponent<MeshRenderer>()) {
      viewMeshMterial = &renderer->material();
      // Kept as the starting point of the blend to red, since Update overwrites the material's
      // colour.
      orignalViewFieldColor = viewMeshMterial->color;
    }
    // The filter shares this mesh, so DrawFieldOfView can refill it in place each frame. Without a
    // filter viewMesh stays null and nothing is drawn.
    viewMesh = std::make_shared<Mesh>();
    viewMesh->name = "View Mesh";
    filter->mesh = viewMesh;
  }
  if (AiAudioManager* audio = aiAudio.get()) audio->OnOpenDoor();
  StartCoroutine("FindTargetsWithDelay", 0.2f);
}

Routine FieldOfView::FindTargetsWithDelay(float delay) {
  // Searches at once and then after each delay. Outside the Start state the cone's mesh object is
  // hidden and CanSeePlayer keeps its last value.
  for (;;) {
    MeshFilter* filter = viewMeshFilter.get();
    if (Running()) {
      if (filter) filter->gameObject().SetActive(true);
      FindVisibleTargets();
    } else if (filter) {
      filter->gameObject().SetActive(false);
    }
    co_await WaitForSeconds{delay};
  }
}

bool FieldOfView::EyeInsideObstacle() const {
  // A sphere of radius 0 tests the eye point itself; trigger volumes do not count as walls.
  return !Physics::OverlapSphere(transform().position(), 0.0f, obstacleMask, QueryTriggerInteraction::Ignore).empty();
}

void FieldOfView::FindVisibleTargets() {
  // A ray that starts inside a wall never meets it: a resident indoors would see through his house.
  if (EyeInsideObstacle()) {
    CanSeePlayer = false;
    return;
  }
  const Vector3 p = transform().position();
  const std::vector<Collider*> targets = Physics::OverlapSphere(p, viewRadius, targetMask);
  if (targets.empty()) CanSeePlayer = false;
  for (Collider* target : targets) {
    const Vector3 t = target->transform().position();
    const Vector3 dir = Vec::Normalized(t - p);
    // Half the opening lies on each side of forward: at 90 degrees a target up to 45 degrees off
    // is inside. The ray ends at the target's position, so a wall behind the player does not hide
    // him.
    if (Vec::Angle(transform().forward(), dir) < viewAngle * 0.5f)
      CanSeePlayer = !Physics::Raycast(p, dir, Vec::Distance(p, t), obstacleMask);
    else
      CanSeePlayer = false;
  }
}

void FieldOfView::Update() {
  if (!Running()) return;
  // Needs no null test below, as Running has just found the manager.
  GameManager* gm = GameManager::GM.get();
  AiAudioManager* audio = aiAudio.get();
  if (CanSeePlayer) {
    if (vThirdPersonAnimator* player = gm->playerAnimator.get())
      targetDistance = Vec::Distance(transform().position(), player->transform().position()) / 7.0f;
    if (audio) audio->PlayerEnter();
    playerVisibleTimer += Time::deltaTime();
    if (CanvasManager::CM && CanvasManager::CM->levelProgress)
      CanvasManager::CM->levelProgress->UpdateProgress(0.1f, 0.25f, false);
  } else {
    // Drains as fast as it fills, so a brief loss of sight does not clear the alarm.
    playerVisibleTimer -= Time::deltaTime();
    if (audio) audio->IdleSoundEffects(10.0f);
  }
  // The limit can shrink below the time already gathered. With 0.6 s on the timer, a player who
  // comes from 7 to 3.5 units lowers the limit to 0.5 s; the timer is cut to 0.5 and he is
  // reported in this frame.
  playerVisibleTimer = Mathf::Clamp(playerVisibleTimer, 0.0f, targetDistance);
  if (viewMeshMterial) {
    // A player at distance 0 makes the limit 0; full red is used instead of dividing by it.
    const float t = targetDistance > 0.0f ? playerVisibleTimer / targetDistance : 1.0f;
    viewMeshMterial->color = Mathf::Lerp(orignalViewFieldColor, Color{1, 0, 0, 1}, t);
  }
  if (playerVisibleTimer >= targetDistance) {
    if (FollowAI* ai = _AI.get()) {
      // Halts the walk before the level hears of the catch; FollowAI::FixedUpdate returns early
      // while this is set.
      ai->stopAi = true;
      if (LevelManager* lm = gm->LM.get()) lm->PlayerDetected(*ai, Catcher::Of(Catcher::Kind::Cone, ai->gameObject()));
    }
    gameObject().SetActive(false);
  }
  RadarMovement();
}

void FieldOfView::RadarMovement() {
  if (CanSeePlayer) {
    GameManager* gm = GameManager::GM.get();
    if (vThirdPersonAnimator* player = gm ? gm->playerAnimator.get() : nullptr)
      transform().LookAt(player->transform().position());
    const float y = transform().localEulerAngles().y;
    // Euler yaw may come back as 330 for a turn of -30, so large values are brought below zero.
    // With a half-width of 45, -30 then maps to an interpolation of about 0.17, and the sweep
    // resumes from where the cone faces once the player is lost.
    angle = y > 200.0f ? y - 360.0f : y;
    interpolation = Mathf::InverseLerp(-radarRotationAngle, radarRotationAngle, angle);
    return;
  }
  // The direction turns only after an end has been passed, and between the ends it keeps its last
  // value. At 0.25 sweeps per second, one way across takes 4 s.
  if (interpolation > 1.0f)
    direction = -1.0f;
  else if (interpolation < 0.0f)
    direction = 1.0f;
  interpolation += Time::deltaTime() * radarRotationSpeed * direction;
  const Vector3 local = transform().localEulerAngles();
  // With a half-width of 45, interpolation 0.25 gives a yaw of -22.5 and 0.5 gives 0.
  const float yaw = Mathf::Lerp(-radarRotationAngle, radarRotationAngle, interpolation);
  transform().SetLocalEulerAngles(Vector3(local.x, yaw, local.z));
}

Vector3 FieldOfView::DirFromAngle(float angleInDegrees, bool angleIsGlobal) const {
  if (!angleIsGlobal) angleInDegrees += transform().eulerAngles().y;
  // Converts degrees to radians. Yaw is measured from the z axis, so 0 gives (0, 0, 1) and 90
  // gives (1, 0, 0), hence sine for x and cosine for z.
  const float a = angleInDegrees * 0.017453292f;
  return Vector3(std::sin(a), 0.0f, std::cos(a));
}

FieldOfView::ViewCastInfo FieldOfView::ViewCast(RayFan& fan, float globalAngle) const {
  const Vector3 dir = DirFromAngle(globalAngle, true);
  RaycastHit hit;
  if (fan.Raycast(dir, hit, viewRadius)) return ViewCastInfo(true, hit.point, hit.distance, globalAngle);
  // A miss still yields an end point, at full radius, so the fan keeps its outer rim where no wall
  // stands.
  return ViewCastInfo(false, fan.origin() + dir * viewRadius, viewRadius, globalAngle);
}

// Finds where a wall begins or ends between two neighbouring rays by halving the angle between
// them. Rays 1 degree apart are narrowed to 0.0625 degrees after 4 iterations. A side that no
// middle ray fell on keeps the zero point, which the caller takes as none.
FieldOfView::EdgeInfo FieldOfView::FindEdge(RayFan& fan, ViewCastInfo minViewCast, ViewCastInfo maxViewCast) const {
  float minAngle = minViewCast.angle;
  float maxAngle = maxViewCast.angle;
  Vector3 minPoint = kZero;
  Vector3 maxPoint = kZero;
  for (int i = 0; i < edgeResolveIterations; ++i) {
    const float mid = (minAngle + maxAngle) / 2.0f;
    const ViewCastInfo c = ViewCast(fan, mid);
    // Compared with the original near ray, not the last middle one: the same hit state and a
    // distance within the threshold put the edge further towards the far side.
    const bool nearSide = c.hit == minViewCast.hit && std::fabs(minViewCast.dst - c.dst) <= edgeDstThreshold;
    if (nearSide) {
      minAngle = mid;
      minPoint = c.point;
    } else {
      maxAngle = mid;
      maxPoint = c.point;
    }
  }
  return EdgeInfo{minPoint, maxPoint};
}

// Runs after the frame's Update calls, so the fan is built from the yaw that the sweep has just
// set.
void FieldOfView::LateUpdate() { DrawFieldOfView(); }

void FieldOfView::DrawFieldOfView() {
  if (!viewMesh) return;
  const int stepCount = static_cast<int>(std::lround(viewAngle * meshResolution));
  if (stepCount < 1) return;  // refused at load; a cone built in code draws nothing
  if (EyeInsideObstacle()) {
    viewMesh->Clear();  // what is drawn is what sees: nothing from inside a wall
    return;
  }
  const float stepAngle = viewAngle / static_cast<float>(stepCount);
  const float yaw = transform().eulerAngles().y;
  std::vector<Vector3> points;
  points.reserve(static_cast<std::size_t>(stepCount) + 1);
  std::optional<ViewCastInfo> previous;
  RayFan fan(transform().position(), viewRadius, obstacleMask, QueryTriggerInteraction::UseGlobal);
  // Both borders get a ray: 90 steps cast 91 rays, from 45 degrees left of the yaw to 45 degrees
  // right of it.
  for (int i = 0; i <= stepCount; ++i) {
    const ViewCastInfo cast = ViewCast(fan, yaw - viewAngle / 2.0f + stepAngle * static_cast<float>(i));
    if (previous) {
      const bool edgeExceeded = std::fabs(previous->dst - cast.dst) > edgeDstThreshold;
      // Two misses need no refining, as both end at the full radius. Two hits do when their
      // distances jump, as where a near wall stands before a far one.
      if (previous->hit != cast.hit || (previous->hit && cast.hit && edgeExceeded)) {
        const EdgeInfo edge = FindEdge(fan, *previous, cast);
        // Near point, far point and then the current ray's end keep the list in order of angle,
        // which the triangles below rely on.
        if (edge.pointA != kZero) points.push_back(edge.pointA);
        if (edge.pointB != kZero) points.push_back(edge.pointB);
      }
    }
    points.push_back(cast.point);
    previous = cast;
  }
  const std::size_t n = points.size();
  std::vector<Vector3> vertices(n + 1);
  std::vector<std::uint32_t> triangles;
  // n rim points make n - 1 triangles, so 91 points need 270 indices. The test keeps the unsigned
  // n - 1 from wrapping at 0.
  triangles.reserve(n >= 2 ? (n - 1) * 3 : 0);
  vertices[0] = Vector3(0, 0, 0);
  // Ray ends are world positions, while the mesh is built around the eye as local origin, which is
  // vertex 0.
  const Matrix4 toLocal = transform().worldToLocalMatrix();  // as InverseTransformPoint works it
  for (std::size_t k = 0; k < n; ++k) {
    vertices[k + 1] = Vector3(toLocal * Vector4(points[k], 1.0f));
    if (k + 1 < n) {
      // Rim point k sits at vertex k + 1, so the first triangle is 0, 1, 2 and the next 0, 2, 3.
      triangles.push_back(0);
      triangles.push_back(static_cast<std::uint32_t>(k + 1));
      triangles.push_back(static_cast<std::uint32_t>(k + 2));
    }
  }
  // The old triangles go first, since the new vertex list may be shorter than the one they index.
  viewMesh->Clear();
  viewMesh->SetVertices(std::move(vertices));
  viewMesh->SetTriangles(std::move(triangles));
  viewMesh->RecalculateNormals();
}
