#include <gtest/gtest.h>

#include <random>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// The exact answer for a ray against a box, worked in double precision in the box's frame.
struct Exact {
  bool hit = false;
  double t = 0;
  double margin = 0;  // how far from the hit/miss boundary (entry-to-exit span, or the gap)
};

Exact ClosedForm(const glm::dvec3& o, const glm::dvec3& d, const glm::dvec3& h) {
  double t0 = -1e300, t1 = 1e300;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0) {
      if (std::abs(o[i]) > h[i]) return {false, 0, std::abs(o[i]) - h[i]};
      continue;
    }
    double a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  Exact e;
  e.margin = std::abs(t1 - t0);
  e.hit = t0 <= t1 && t0 >= 0.0;
  e.t = t0;
  return e;
}

struct BoxCase {
  const char* name;
  Vector3 centre, size, euler;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class GrazingRays : public ::testing::TestWithParam<BoxCase> {};

TEST_P(GrazingRays, AgreeWithTheClosedFormNearCornersAndEdges) {
  const BoxCase& box = GetParam();
  Scene s;
  GameObject& o = s.Box("Box", box.centre, box.size);
  o.transform().SetRotation(Quat::Euler(box.euler));
  const glm::dquat q(o.transform().rotation());
  const glm::dvec3 centre(box.centre), h = glm::dvec3(box.size) * 0.5;

  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), reach(1e-4, 1e-2);
  int compared = 0, hits = 0, misses = 0;
  for (int i = 0; i < 4000; ++i) {
    // A point near a corner (i % 8) or an edge midpoint, off by 0.1 mm to 1 cm.
    glm::dvec3 local;
    for (int k = 0; k < 3; ++k) local[k] = ((i >> k) & 1 ? h[k] : -h[k]);
    if (i % 3 == 0) local[i % 3] = 0.0;  // an edge midpoint
    glm::dvec3 off(unit(rng), unit(rng), unit(rng));
    local += glm::normalize(off) * reach(rng);
    glm::dvec3 dir = glm::normalize(glm::dvec3(unit(rng), unit(rng), unit(rng)));
    const glm::dvec3 aimWorld = centre + q * local;
    const Vector3 origin(aimWorld - q * dir * 6.0);
    const Vector3 direction(q * dir);

    // The answer for exactly the float ray the query receives.
    const glm::dvec3 lo = glm::conjugate(q) * (glm::dvec3(origin) - centre);
    const glm::dvec3 ld = glm::conjugate(q) * glm::dvec3(glm::normalize(direction));
    const Exact e = ClosedForm(lo, ld, h);
    if (e.margin < 1e-5) continue;  // within float rounding of the boundary: no fair answer
    if (e.hit && ClosedForm(lo, ld, h).t < 0) continue;
    ++compared;
    RaycastHit hit;
    const bool got = Physics::Raycast(origin, direction, hit, 20.0f);
    ASSERT_EQ(got, e.hit) << "ray " << i << " from (" << origin.x << ", " << origin.y << ", " << origin.z << ") margin "
                          << e.margin;
    if (got) {
      EXPECT_NEAR(hit.distance, e.t, 1e-4) << "ray " << i;
      ++hits;
    } else {
      ++misses;
    }
  }
  EXPECT_GT(compared, 3500);
  EXPECT_GT(hits, 800);
  EXPECT_GT(misses, 800);
}

INSTANTIATE_TEST_SUITE_P(Boxes, GrazingRays,
                         ::testing::Values(BoxCase{"HouseCorner", {3, 1.5f, -2}, {4, 3, 6}, {0, 0, 0}},
                                           BoxCase{"TurnedShed", {-1, 1, 4}, {2, 2, 1}, {0, 37, 0}},
                                           BoxCase{"TiltedCrate", {0, 0.5f, 0}, {1, 1, 1}, {20, 10, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
