#include "platform/render/Projector.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

namespace platform {

DOORSTEP_TYPE(Projector) {
  r.Field("fieldOfView", &Projector::fieldOfView);
  r.Field("aspectRatio", &Projector::aspectRatio);
  r.Field("nearClipPlane", &Projector::nearClipPlane);
  r.Field("farClipPlane", &Projector::farClipPlane);
  r.Field("groundHeight", &Projector::groundHeight);
  r.Field("opacity", &Projector::opacity);
  r.Field("material", &Projector::sharedMaterial);
}

Projector::~Projector() { LiveSet<Projector>::Leave(*this); }

Material& Projector::material() {
  if (!own_ || own_ != sharedMaterial) {
    own_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    sharedMaterial = own_;
  }
  return *own_;
}

namespace {

float Cross2(const Vector2& o, const Vector2& a, const Vector2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain; points as (x, z).
std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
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
  return h.size() >= 3 ? h : std::vector<Vector2>{};
}

}  // namespace

std::vector<Vector3> Projector::GroundFootprint(int segments) const {
  segments = std::max(segments, 3);
  const float nearZ = std::max(nearClipPlane, 1e-4f);
  const float farZ = std::max(farClipPlane, nearZ * 1.001f);
  const float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 0.1f, 179.0f) * 0.5f * Mathf::Deg2Rad);
  const Vector3 origin = transform().position();
  const Quaternion rotation = transform().rotation();

  // The truncated cone as a polyhedron: a ring of corners at the near and at the far plane.
  std::vector<Vector3> nearRing, farRing;
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    const Vector3 dir(std::cos(a) * tanHalf * aspectRatio, std::sin(a) * tanHalf, 1.0f);
    nearRing.push_back(origin + rotation * (dir * nearZ));
    farRing.push_back(origin + rotation * (dir * farZ));
  }
  // A plane cuts a convex polyhedron in the convex hull of where it cuts the edges.
  std::vector<Vector2> cuts;
  auto cut = [&](const Vector3& p, const Vector3& q) {
    const float dp = p.y - groundHeight, dq = q.y - groundHeight;
    if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq) return;
    const Vector3 x = p + (q - p) * (dp / (dp - dq));
    cuts.emplace_back(x.x, x.z);
  };
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % segments;
    cut(nearRing[i], nearRing[j]);
    cut(farRing[i], farRing[j]);
    cut(nearRing[i], farRing[i]);
  }
  std::vector<Vector3> out;
  for (const Vector2& p : ConvexHull(std::move(cuts))) out.emplace_back(p.x, groundHeight, p.y);
  return out;
}

}  // namespace platform
