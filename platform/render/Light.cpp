#include "platform/render/Light.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/render/GroundOutline.h"

namespace platform {

DOORSTEP_ENUM(LightType) {
  e.Value("Spot", LightType::Spot).Value("Directional", LightType::Directional).Value("Point", LightType::Point);
}

DOORSTEP_ENUM(BeamLook) {
  e.Value("None", BeamLook::None).Value("Glow", BeamLook::Glow).Value("Hazard", BeamLook::Hazard);
}

DOORSTEP_TYPE(Light) {
  r.Field("type", &Light::type);
  r.Field("color", &Light::color);
  r.Field("intensity", &Light::intensity);
  r.Field("range", &Light::range);
  r.Field("spotAngle", &Light::spotAngle);
  r.Field("beam", &Light::beam);
  r.Field("groundHeight", &Light::groundHeight);
}

Light::~Light() { LiveSet<Light>::Leave(*this); }

std::vector<Vector3> Light::GroundFootprint(int segments) const {
  if (type != LightType::Spot || !(range > 0.0f)) return {};
  segments = std::max(segments, 8);
  const Vector3 apex = transform().position();
  const Quaternion rotation = transform().rotation();
  const Vector3 axis = rotation * Vec::forward;
  const float height = apex.y - groundHeight;
  if (!(height > 0.0f)) return {};
  const float half = Mathf::Clamp(spotAngle, 0.1f, 179.0f) * 0.5f * Mathf::Deg2Rad;
  const float tanHalf = std::tan(half), cosHalf = std::cos(half);

  // The region is the ground inside both the cone and the ball of radius range: convex, so the
  // hull of points on its border is the region. Border points come from the cone's surface
  // (where it meets the ground nearer than range) and from the circle where the ball meets the
  // ground (where that lies inside the cone).
  std::vector<Vector2> border;
  auto surface = [&](float a) {
    return Vec::Normalized(rotation * Vector3(std::cos(a) * tanHalf, std::sin(a) * tanHalf, 1.0f));
  };
  // Length along a surface ray to the ground; infinite when it never comes down to it.
  auto toGround = [&](const Vector3& d) { return d.y < 0.0f ? height / -d.y : std::numeric_limits<float>::infinity(); };
  const float step = 2.0f * Mathf::PI / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float a = step * static_cast<float>(i);
    const Vector3 d = surface(a);
    const float t = toGround(d);
    if (t <= range) {
      const Vector3 p = apex + d * t;
      border.emplace_back(p.x, p.z);
    }
    // Where the surface ray leaves the ball before it reaches the ground (or after), the border
    // turns from the cone onto the circle: find that corner exactly.
    const Vector3 next = surface(a + step);
    if ((t <= range) != (toGround(next) <= range)) {
      float inside = t <= range ? a : a + step, outside = t <= range ? a + step : a;
      for (int k = 0; k < 24; ++k) {
        const float mid = (inside + outside) * 0.5f;
        (toGround(surface(mid)) <= range ? inside : outside) = mid;
      }
      const Vector3 e = surface(inside);
      const Vector3 p = apex + e * std::min(toGround(e), range);
      border.emplace_back(p.x, p.z);
    }
  }
  if (range > height) {
    const float radius = std::sqrt(range * range - height * height);
    const int arc = segments * 8;  // the part inside the cone is often a small share of the circle
    for (int i = 0; i < arc; ++i) {
      const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(arc);
      const Vector3 p(apex.x + std::cos(a) * radius, groundHeight, apex.z + std::sin(a) * radius);
      if (glm::dot(Vec::Normalized(p - apex), axis) >= cosHalf) border.emplace_back(p.x, p.z);
    }
  }
  return ConvexOutlineOnGround(std::move(border), groundHeight);
}

}  // namespace platform
