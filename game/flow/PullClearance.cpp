#include "game/flow/PullClearance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/flow/Layers.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"

using namespace platform;

namespace {

struct Body {
  float radius = 0.3f;
  float height = 1.8f;
  /// Of its lowest point above the transform's position.
  float bottom = 0.0f;
};

Body BodyOf(const GameObject& player) {
  Body body;
  if (const auto* capsule = player.GetComponent<CapsuleCollider>()) {
    body.radius = capsule->radius;
    body.height = std::max(capsule->height, 2.0f * capsule->radius);
    body.bottom = capsule->center.y - body.height * 0.5f;
  }
  return body;
}

// The body as spheres up its axis, each its radius wide.
std::vector<float> SphereHeights(const Body& body) {
  const float top = body.height - body.radius;
  const int n = std::max(1, static_cast<int>(std::ceil((top - body.radius) / body.radius)) + 1);
  std::vector<float> heights;
  for (int i = 0; i < n; ++i)
    heights.push_back(
        body.bottom +
        (n == 1 ? body.radius : body.radius + (top - body.radius) * static_cast<float>(i) / static_cast<float>(n - 1)));
  return heights;
}

// No wall comes within `room` of the body's axis standing at `at`.
bool Clear(const Vector3& at, const std::vector<float>& heights, float room) {
  for (const float h : heights)
    if (!Physics::OverlapSphere(at + Vec::up * h, room, Layers::ObstacleMask, QueryTriggerInteraction::Ignore).empty())
      return false;
  return true;
}

// How far a body standing at `from` may travel along `direction`: its radius short of the first wall
// rays up its middle meet (so no wall is crossed, however thin), and never closer to any wall beside
// the line than its radius, or than it already stands where it touches what caught it.
float ClearTravel(const Vector3& from, const Vector3& direction, float distance, const Body& body) {
  const float r = body.radius;
  float travel = distance;
  RaycastHit hit;
  for (const float h : {0.05f, r, body.height * 0.5f, body.height - r, body.height - 0.05f})
    if (Physics::Raycast(from + Vec::up * (body.bottom + h), direction, hit, distance + r, Layers::ObstacleMask,
                         QueryTriggerInteraction::Ignore))
      travel = std::min(travel, hit.distance - r);
  travel = std::max(travel, 0.0f);

  const std::vector<float> heights = SphereHeights(body);
  float room = r;
  if (!Clear(from, heights, room)) {
    float lo = 0.0f, hi = r;
    for (int i = 0; i < 10; ++i) {
      const float mid = (lo + hi) * 0.5f;
      (Clear(from, heights, mid) ? lo : hi) = mid;
    }
    room = lo;
  }
  room *= 0.999f;
  constexpr float kStep = 0.05f;
  float ok = 0.0f;
  while (ok < travel) {
    const float next = std::min(ok + kStep, travel);
    if (!Clear(from + direction * next, heights, room)) {
      float hi = next;
      for (int i = 0; i < 10; ++i) {
        const float mid = (ok + hi) * 0.5f;
        (Clear(from + direction * mid, heights, room) ? ok : hi) = mid;
      }
      break;
    }
    ok = next;
  }
  return ok;
}

}  // namespace

float PullClearance::Travel(const GameObject& player, const Vector3& from, const Vector3& direction, float distance) {
  return ClearTravel(from, direction, distance, BodyOf(player));
}
