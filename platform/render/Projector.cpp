/*
 * Finds where a cone of light lands on level ground, and gives each projector a material of its
 * own. The cone becomes a near and a far ring of corners, placed by the transform; its edges are
 * cut at groundHeight and the cuts go to ConvexOutlineOnGround. Nothing is cached, so a footprint
 * follows the fields at the time of the call.
 */
#include "platform/render/Projector.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/render/GroundOutline.h"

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
  // Assigning another sharedMaterial after the first access makes the two pointers differ, so the
  // next call copies the new one.
  if (!own_ || own_ != sharedMaterial) {
    own_ = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    sharedMaterial = own_;
  }
  return *own_;
}

std::vector<Vector3> Projector::GroundFootprint(int segments) const {
  segments = std::max(segments, 3);
  const float nearZ = std::max(nearClipPlane, 1e-4f);
  // Keeps the far ring beyond the near one whatever the fields hold.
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
    // Edges wholly on one side are skipped, and level ones too, which would divide by zero. With p
    // 3 above and q 1 below, the share is 3 / 4.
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
  return ConvexOutlineOnGround(std::move(cuts), groundHeight);
}

}  // namespace platform
