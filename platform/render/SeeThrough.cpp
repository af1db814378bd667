#include "platform/render/SeeThrough.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFocus.h"

namespace platform {

namespace {

// Points of the figure: heights as shares of its height, across it as metres.
constexpr float kFigureHeights[] = {0.06f, 0.3f, 0.5f, 0.72f, 0.95f};
constexpr float kFigureSides[] = {-0.25f, 0.0f, 0.25f};
// Rings of ground points: shares of the radius and points on each ring.
constexpr float kRingShares[] = {0.3f, 0.6f, 1.0f};
constexpr int kRingPoints[] = {12, 20, 28};
constexpr float kGroundLift = 0.05f;  // points just above the ground, so the ground itself hides none

struct Box {
  Vector3 lo, hi;
  Matrix4 toLocal;
};

// Where the segment from a to b enters the box, as a share of its length; more than 1 when it misses.
float Enters(const Box& box, const Vector3& a, const Vector3& b) {
  const Vector3 p(box.toLocal * Vector4(a, 1.0f)), q(box.toLocal * Vector4(b, 1.0f));
  const Vector3 d = q - p;
  float t0 = 0.0f, t1 = 1.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-9f) {
      if (p[k] < box.lo[k] || p[k] > box.hi[k]) return 2.0f;
      continue;
    }
    float u = (box.lo[k] - p[k]) / d[k], v = (box.hi[k] - p[k]) / d[k];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return 2.0f;
  }
  return t0;
}

// The box's world corners: its top, and the box round them.
void WorldExtent(const Vector3& lo, const Vector3& hi, const Matrix4& model, Vector3& min, Vector3& max) {
  min = Vector3(std::numeric_limits<float>::infinity());
  max = -min;
  for (int i = 0; i < 8; ++i) {
    const Vector3 c(model * Vector4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f));
    min = glm::min(min, c);
    max = glm::max(max, c);
  }
}

}  // namespace

SeeThrough::SeeThrough(const Vector3& eye) : eye_(eye), boundsMin_(eye), boundsMax_(eye) {}

SeeThrough::SeeThrough(const Camera& camera) : SeeThrough(camera.transform().position()) {
  for (const CameraFocus* f : CameraFocus::All())
    AddFocus(f->transform().position(), f->radius, f->height, &f->transform());
}

void SeeThrough::Grow(const Vector3& p) {
  boundsMin_ = glm::min(boundsMin_, p);
  boundsMax_ = glm::max(boundsMax_, p);
}

void SeeThrough::AddFocus(const Vector3& feet, float radius, float height, const Transform* owner) {
  Focus f;
  f.owner = owner;
  f.lowest = feet.y + kLowestThatHides;
  // Across the figure as the camera sees it.
  Vector3 across = glm::cross(Vec::up, feet - eye_);
  across = Vec::SqrMagnitude(across) > 1e-8f ? Vec::Normalized(Vector3(across.x, 0, across.z)) : Vec::right;
  for (const float h : kFigureHeights)
    for (const float side : kFigureSides) f.figure.push_back(feet + Vec::up * (h * height) + across * side);
  for (std::size_t ring = 0; ring < std::size(kRingShares); ++ring)
    for (int k = 0; k < kRingPoints[ring]; ++k) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(k) / static_cast<float>(kRingPoints[ring]);
      const float r = radius * kRingShares[ring];
      f.ground.push_back(feet + Vector3(std::cos(a) * r, kGroundLift, std::sin(a) * r));
    }
  for (const Vector3& p : f.figure) Grow(p);
  f.groundMin = f.groundMax = feet;
  for (const Vector3& p : f.ground) {
    Grow(p);
    f.groundMin = glm::min(f.groundMin, p);
    f.groundMax = glm::max(f.groundMax, p);
  }
  foci_.push_back(std::move(f));
}

bool SeeThrough::IsFocusPart(const Transform& transform) const {
  for (const Focus& f : foci_)
    if (f.owner && transform.IsChildOf(*f.owner)) return true;
  return false;
}

void SeeThrough::Exclude(const Vector3& localMin, const Vector3& localMax, const Matrix4& model) {
  if (foci_.empty()) return;
  Vector3 min, max;
  WorldExtent(localMin, localMax, model, min, max);
  Matrix4 toLocal(0.0f);
  bool inverted = false;
  for (Focus& f : foci_) {
    if (max.y < f.lowest) continue;  // kerbs and edging: he stands on and beside them
    if (glm::any(glm::lessThan(max, f.groundMin)) || glm::any(glm::greaterThan(min, f.groundMax))) continue;
    if (!inverted) toLocal = glm::inverse(model), inverted = true;
    std::erase_if(f.ground, [&](const Vector3& p) {
      if (glm::any(glm::lessThan(p, min)) || glm::any(glm::greaterThan(p, max))) return false;
      const Vector3 q(toLocal * Vector4(p, 1.0f));
      return glm::all(glm::greaterThan(q, localMin)) && glm::all(glm::lessThan(q, localMax));
    });
  }
}

bool SeeThrough::Hides(const Vector3& localMin, const Vector3& localMax, const Matrix4& model) const {
  if (foci_.empty()) return false;
  Vector3 min, max;
  WorldExtent(localMin, localMax, model, min, max);
  if (glm::any(glm::lessThan(max, boundsMin_)) || glm::any(glm::greaterThan(min, boundsMax_))) return false;
  const Box box{localMin, localMax, glm::inverse(model)};
  // A point inside the thing counts as hidden by it; a line that only touches it at its end does not.
  constexpr float kBeforeTheEnd = 0.999f;
  for (const Focus& f : foci_) {
    if (max.y < f.lowest) continue;
    for (const auto* points : {&f.figure, &f.ground})
      for (const Vector3& p : *points)
        if (Enters(box, eye_, p) < kBeforeTheEnd) return true;
  }
  return false;
}

std::vector<Vector3> SeeThrough::SightPoints() const {
  std::vector<Vector3> out;
  for (const Focus& f : foci_) {
    out.insert(out.end(), f.figure.begin(), f.figure.end());
    out.insert(out.end(), f.ground.begin(), f.ground.end());
  }
  return out;
}

}  // namespace platform
