/*
 * Checks the scalar, vector, quaternion and random helpers against values worked out by hand. Most
 * results are compared within a tolerance, while those that must come out exactly, such as clamped
 * ends and rounded halves, use equality. Angles are degrees for DeltaAngle, Euler and the Quat
 * functions, but radians for Vec::RotateTowards. The random tests share one static generator, so
 * each sequence is seeded before it is compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

using namespace platform;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Mathf, ScalarHelpers) {
  // Lerp clamps its factor to 1 and stops at 10, while the unclamped form carries on to 0 + 10 *
  // 1.5 = 15.
  EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
  // Equal ends would make the division (9 - 2) / (2 - 2), so the expected answer is a plain 0.
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 9), 0.0f);
  EXPECT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
  EXPECT_EQ(Mathf::MoveTowards(0.9f, 1, 0.3f), 1.0f);
  EXPECT_EQ(Mathf::MoveTowards(1, -1, 0.5f), 0.5f);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  // The shorter way round is wanted, with its sign: 10 - 350 = -340, and adding a full turn gives
  // 20.
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
  EXPECT_NEAR(Mathf::DeltaAngle(10, 350), -20.0f, 1e-4f);
}

TEST(Mathf, RoundsHalvesToEven) {
  const std::pair<float, float> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {2.6f, 3}, {-0.5f, 0}};
  for (auto [in, out] : cases) EXPECT_EQ(Mathf::Round(in), out) << in;
  // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes to the even 12 and 37.5
  // to the even 38.
  EXPECT_EQ(Mathf::RoundTo(0.125, 2), 0.12);
  EXPECT_EQ(Mathf::RoundTo(0.375, 2), 0.38);
  EXPECT_EQ(Mathf::RoundTo(0.2549, 2), 0.25);
  EXPECT_NEAR(Mathf::RoundTo(0.30000001, 2), 0.3, 1e-12);
}

TEST(Vec, RotateTowardsLimitsAngleAndMagnitude) {
  Vector3 r = Vec::RotateTowards({0, 0, 1}, {1, 0, 0}, Mathf::PI / 4, 0);
  ExpectNear(r, {std::sqrt(0.5f), 0, std::sqrt(0.5f)});
  // The directions already agree, so only the length changes: from 1 towards 3 by at most 1,
  // giving 2.
  ExpectNear(Vec::RotateTowards({0, 0, 1}, {0, 0, 3}, 1, 1), {0, 0, 2});
  ExpectNear(Vec::RotateTowards({0, 0, 1}, {1, 0, 0}, 10, 0), {1, 0, 0});
  // Opposite directions still turn (about some perpendicular axis).
  Vector3 half = Vec::RotateTowards({0, 0, 1}, {0, 0, -1}, Mathf::PI / 2, 0);
  // The turning axis is left open here, so only the parts that hold for every perpendicular axis
  // are checked.
  EXPECT_NEAR(half.z, 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(half), 1.0f, 1e-4f);
}

TEST(Quat, EulerRoundTripAndYawInZeroTo360) {
  // No pitch is near 90 degrees, where different angle triples describe the same rotation and the
  // round trip could not be compared by component.
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 45, 0}, {30, 200, 10}};
  for (auto& e : cases) {
    Vector3 back = Quat::EulerAngles(Quat::Euler(e));
    ExpectNear(back, e, 1e-2f);
  }
  EXPECT_NEAR(Quat::EulerAngles(Quat::Euler(0, -90, 0)).y, 270.0f, 1e-3f);
  // Yaw turns forward (+z) towards +x, as seen from above.
  ExpectNear(Quat::Euler(0, 90, 0) * Vec::forward, {1, 0, 0});
  // Pitch down is positive x.
  ExpectNear(Quat::Euler(90, 0, 0) * Vec::forward, {0, -1, 0});
}

TEST(Quat, LookRotationAndInterpolation) {
  ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec::forward, {1, 0, 0});
  ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec::up, {0, 1, 0});
  // A zero vector has no direction to look in, so identity is the agreed result.
  EXPECT_EQ(Quat::LookRotation({0, 0, 0}), Quat::identity);
  ExpectNear(Quat::LookRotation({0, 1, 0}) * Vec::forward, {0, 1, 0});  // parallel to up
  Quaternion a = Quat::Euler(0, 0, 0), b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::EulerAngles(Quat::Slerp(a, b, 0.5f)).y, 45.0f, 1e-3f);
  // The factor 7 is clamped to 1, so the turn ends at b.
  EXPECT_NEAR(Quat::EulerAngles(Quat::Slerp(a, b, 7.0f)).y, 90.0f, 1e-3f);
  EXPECT_NEAR(Quat::EulerAngles(Quat::Lerp(a, b, 0.5f)).y, 45.0f, 1e-3f);
  EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(a, b, 30), a), 30.0f, 1e-2f);
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  // Seeding inside the lambda makes every call start afresh, whatever was drawn before it.
  auto draw = [](std::uint64_t seed) {
    Random::InitState(seed);
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(Random::Range(0, 5));
    return v;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
  for (int i : draw(7)) {
    EXPECT_GE(i, 0);
    EXPECT_LT(i, 5);
  }
  // The integer range leaves out its upper end, so (3, 3) is empty, yet it must still return 3.
  EXPECT_EQ(Random::Range(3, 3), 3);
  for (int i = 0; i < 100; ++i) {
    float f = Random::Range(-2.0f, 2.0f);
    EXPECT_GE(f, -2.0f);
    EXPECT_LE(f, 2.0f);
  }
}
