#include "platform/render/GroundOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

std::vector<Vector3> ConvexOutlineOnGround(std::vector<Vector2> p, float y) {
  // Andrew's monotone chain.
  std::sort(p.begin(), p.end(),
            [](const Vector2& a, const Vector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return {};
  std::vector<Vector2> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross2(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross2(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  if (h.size() < 3) return {};
  std::vector<Vector3> out;
  out.reserve(h.size());
  for (const Vector2& q : h) out.emplace_back(q.x, y, q.y);
  return out;
}

float DistanceFromOutline(const std::vector<Vector3>& outline, float x, float z) {
  if (outline.size() < 3) return std::numeric_limits<float>::infinity();
  // The largest distance past any edge's line: for a convex shape that is the signed distance
  // inside and a lower bound outside.
  float worst = -std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vector3& a = outline[i];
    const Vector3& b = outline[(i + 1) % outline.size()];
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float length = std::hypot(ex, ez);
    if (length < 1e-9f) continue;
    // Anticlockwise in x, z: the outside lies to the right of each edge.
    const float outside = (ez * (x - a.x) - ex * (z - a.z)) / length;
    worst = std::max(worst, outside);
  }
  return worst;
}

}  // namespace platform
