#include "platform/render/SeeThrough.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFocus.h"

namespace platform {

namespace {

constexpr int kFocusSides = 16;  // corners of the polygon standing for the focus's round outline

float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<Vector2> Hull(std::vector<Vector2> p) {
  std::sort(p.begin(), p.end(), [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  std::vector<Vector2> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

// Whether all of b lies on the outer side of one of a's edges (a separating axis).
bool SeparatedByAnEdgeOf(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
  const std::size_t n = a.size();
  if (n < 2) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 p = a[i], q = a[(i + 1) % n];
    const Vector2 normal(q.y - p.y, p.x - q.x);  // outward for an anticlockwise polygon
    const float limit = glm::dot(normal, p);
    bool allOutside = true;
    for (const Vector2& v : b)
      if (glm::dot(normal, v) <= limit) {
        allOutside = false;
        break;
      }
    if (allOutside) return true;
  }
  return false;
}

bool Overlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
  if (a.empty() || b.empty()) return false;
  return !SeparatedByAnEdgeOf(a, b) && !SeparatedByAnEdgeOf(b, a);
}

}  // namespace

SeeThrough::SeeThrough(const Matrix4& viewProjection, const Vector3& eye, const Vector3& forward)
    : viewProjection_(viewProjection), eye_(eye), forward_(Vec::Normalized(forward)) {}

SeeThrough::SeeThrough(const Camera& camera, float aspect)
    : SeeThrough(camera.ProjectionMatrix(aspect) * camera.worldToCameraMatrix(), camera.transform().position(),
                 camera.transform().forward()) {
  for (const CameraFocus* f : CameraFocus::All())
    AddFocus(f->transform().position(), f->radius, f->height, &f->transform());
}

bool SeeThrough::Project(const Vector3& world, Vector2& out) const {
  const Vector4 clip = viewProjection_ * Vector4(world, 1.0f);
  if (!(clip.w > 1e-4f)) return false;  // at or behind the eye
  out = Vector2(clip.x, clip.y) / clip.w;
  return true;
}

void SeeThrough::AddFocus(const Vector3& feet, float radius, float height, const Transform* owner) {
  Focus f;
  f.feet = feet;
  f.owner = owner;
  f.depth = glm::dot(feet + Vec::up * (height * 0.5f) - eye_, forward_);
  std::vector<Vector2> points;
  for (int i = 0; i < kFocusSides; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / kFocusSides;
    const Vector3 around(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
    for (const float up : {0.0f, height}) {
      Vector2 p;
      if (!Project(feet + around + Vec::up * up, p)) return;  // the camera stands in it: nothing to see through
      points.push_back(p);
    }
  }
  f.shape = Hull(std::move(points));
  foci_.push_back(std::move(f));
}

bool SeeThrough::IsFocusPart(const Transform& transform) const {
  for (const Focus& f : foci_)
    if (f.owner && transform.IsChildOf(*f.owner)) return true;
  return false;
}

bool SeeThrough::Hides(const Vector3& localMin, const Vector3& localMax, const Matrix4& model) const {
  if (foci_.empty()) return false;
  Vector3 corners[8];
  Vector3 centre(0.0f);
  float top = -std::numeric_limits<float>::infinity();
  for (int i = 0; i < 8; ++i) {
    const Vector3 local((i & 1) ? localMax.x : localMin.x, (i & 2) ? localMax.y : localMin.y,
                        (i & 4) ? localMax.z : localMin.z);
    corners[i] = Vector3(model * Vector4(local, 1.0f));
    centre += corners[i] * 0.125f;
    top = std::max(top, corners[i].y);
  }
  std::vector<Vector2> outline;
  outline.reserve(8);
  for (const Vector3& c : corners) {
    Vector2 p;
    if (!Project(c, p)) return false;  // reaches behind the eye: not between the eye and anything ahead
    outline.push_back(p);
  }
  outline = Hull(std::move(outline));
  const float depth = glm::dot(centre - eye_, forward_);
  for (const Focus& f : foci_) {
    if (top < f.feet.y + kLowestThatHides || depth >= f.depth) continue;
    if (Overlap(outline, f.shape)) return true;
  }
  return false;
}

}  // namespace platform
