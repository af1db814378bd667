/*
 * Scalar, vector and quaternion helpers on top of glm. Public angles are in degrees, except the
 * radian step of Vec::RotateTowards. Inputs with no direction, such as zero-length vectors, get a
 * fixed fallback instead of a division by zero, and cosines are limited to the range of acos so
 * that rounding cannot produce NaN. The quaternion functions treat q and -q as the same rotation.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace platform {

namespace {
// Expects a unit vector. The cross product with a parallel axis is zero and cannot be normalized,
// so a v close to the x axis is crossed with y instead.
Vector3 AnyPerpendicular(const Vector3& v) {
  Vector3 axis = std::fabs(v.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
  return glm::normalize(glm::cross(v, axis));
}
}  // namespace

namespace Mathf {
float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Color Lerp(const Color& a, const Color& b, float t) {
  return Color{Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
// Also works for a descending range: a = 10, b = 0, value = 2.5 gives -7.5 / -10 = 0.75. Equal
// ends give 0.
float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}
// Floor rounds down, so negative input wraps upwards: Repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches results that rounding pushes just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Folds a period of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back
// down.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// The shortest signed turn, above -180 and up to 180: from 350 to 10 is 20, from 10 to 350 is 340
// - 360 = -20.
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}
// The result is not wrapped: from 358 towards 10 by 5 gives 363. Once the target is within reach,
// it is returned exactly as passed in.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}
// The tolerance grows with the larger operand; the Epsilon term takes over near zero, where a
// relative tolerance would shrink to nothing.
bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}
// nearbyint follows the current rounding mode, which is round-to-nearest-even unless changed.
float Round(float value) { return std::nearbyint(value); }
int RoundToInt(float value) { return static_cast<int>(std::nearbyint(value)); }
double RoundTo(double value, int digits) {
  const double scale = std::pow(10.0, digits);
  // Take the decimal halfway case from the shortest decimal form, so 0.125 -> 0.12 and 0.375 -> 0.38.
  double scaled = value * scale;
  double nearest = std::nearbyint(scaled);
  // The tolerance also catches halves that the multiplication left slightly off. A half goes to
  // the even neighbour: 2.675 to 2 digits scales to about 267.5, the lower 267 is odd, so 268
  // gives 2.68.
  if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) {
    double lower = std::floor(scaled);
    nearest = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
  }
  return nearest / scale;
}
// Zero counts as positive, so the result is never 0.
float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
}  // namespace Mathf

namespace Vec {
float Magnitude(const Vector3& v) { return glm::length(v); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
Vector3 Normalized(const Vector3& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vector3(0.0f);
}
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  Vector3 d = target - current;
  float dist = glm::length(d);
  // The zero test matters for a negative step, where equal points would otherwise reach the
  // division by dist.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}
// Turns the direction and changes the length independently: (1,0,0) towards (0,2,0) with steps of
// pi/4 and 0.5 gives length 1.5 at 45 degrees. If either vector is nearly zero there is no
// direction to turn, so it moves in a straight line.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float currentMag = glm::length(current);
  float targetMag = glm::length(target);
  if (currentMag < 1e-6f || targetMag < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  Vector3 from = current / currentMag;
  Vector3 to = target / targetMag;
  float cosAngle = Mathf::Clamp(glm::dot(from, to), -1.0f, 1.0f);
  float angle = std::acos(cosAngle);
  float newMag = Mathf::MoveTowards(currentMag, targetMag, maxMagnitudeDelta);
  Vector3 dir;
  if (angle <= maxRadiansDelta) {
    dir = to;
  } else {
    Vector3 axis = glm::cross(from, to);
    float axisLen = glm::length(axis);
    // Opposite vectors have a zero cross product, and any perpendicular axis serves for the half
    // turn.
    axis = axisLen > 1e-6f ? axis / axisLen : AnyPerpendicular(from);
    dir = glm::angleAxis(maxRadiansDelta, axis) * from;
  }
  return dir * newMag;
}
float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
// The sign is that of the turn about axis: x to y about +z is 90, about -z it is -90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float angle = Angle(from, to);
  float s = glm::dot(axis, glm::cross(from, to));
  return s < 0.0f ? -angle : angle;
}
// Dividing by the squared length means n need not be normalized. A near-zero n leaves v unchanged
// here and gives zero in Project, so the two results still add up to v.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
  float sqr = glm::dot(n, n);
  if (sqr < Mathf::Epsilon) return v;
  return v - n * (glm::dot(v, n) / sqr);
}
Vector3 Project(const Vector3& v, const Vector3& n) {
  float sqr = glm::dot(n, n);
  if (sqr < Mathf::Epsilon) return Vector3(0.0f);
  return n * (glm::dot(v, n) / sqr);
}
// Compares squares, so the root is taken only when shortening: (3,4,0) limited to 2 becomes
// (1.2,1.6,0).
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float sqr = glm::dot(v, v);
  if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
  return v;
}
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
}  // namespace Vec

namespace Quat {
// The rightmost factor acts first: a vector is turned about z, then x, then y. EulerAngles relies
// on this order.
Quaternion Euler(float x, float y, float z) {
  return glm::angleAxis(y * Mathf::Deg2Rad, Vector3(0, 1, 0)) * glm::angleAxis(x * Mathf::Deg2Rad, Vector3(1, 0, 0)) *
         glm::angleAxis(z * Mathf::Deg2Rad, Vector3(0, 0, 1));
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }
namespace {
float Wrap360(float degrees) {
  float w = std::fmod(degrees, 360.0f);
  if (w < 0.0f) w += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}
}  // namespace
// Inverse of Euler as a rotation, not always as numbers: x comes from asin, so Euler(100, 0, 0)
// reads back as about (80, 180, 180).
Vector3 EulerAngles(const Quaternion& qIn) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // glm is column-major: m[col][row]. For R = Ry * Rx * Rz, row 1 column 2 is -sin(x).
  float m12 = m[2][1];
  float x = std::asin(Mathf::Clamp(-m12, -1.0f, 1.0f));
  float y, z;
  // Near x = 90 or 270 the cosine of x vanishes and with it both arguments of each atan2 below, so
  // y and z can no longer be told apart.
  if (std::fabs(m12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold the roll into the yaw
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return identity;
  Vector3 z = forward / len;
  Vector3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // forward parallel to up: pick any right axis that keeps the frame valid
    x = glm::cross(std::fabs(z.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  Vector3 y = glm::cross(z, x);
  // The columns are the images of the x, y and z axes, so the rotation takes +z to forward.
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}
Quaternion AngleAxis(float degrees, const Vector3& axis) {
  float len = glm::length(axis);
  if (len < 1e-6f) return identity;
  return glm::angleAxis(degrees * Mathf::Deg2Rad, axis / len);
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(glm::slerp(a, bb, t));
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // Negating b when the dot product is negative keeps the blend on the shorter arc.
  Quaternion bb = glm::dot(a, b) < 0.0f ? -b : b;
  return glm::normalize(
      Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}
float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // Rotations less than about 0.16 degrees apart count as equal, and RotateTowards then returns
  // its target directly.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // Turns the step into a fraction of the whole angle: 30 of 90 degrees is t = 1/3.
  return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 f = Vec::Normalized(from), t = Vec::Normalized(to);
  if (glm::length(f) == 0.0f || glm::length(t) == 0.0f) return identity;
  float d = glm::dot(f, t);
  // For opposite directions both 1 + d and the cross product vanish, leaving nothing to normalize,
  // so a half turn is built directly.
  if (d < -0.999999f) return glm::angleAxis(Mathf::PI, AnyPerpendicular(f));
  Vector3 axis = glm::cross(f, t);
  // Normalizing (1 + d, cross) yields the half-angle form without trigonometry: x to y gives (1,
  // 0, 0, 1), a 90 degree turn about z.
  return glm::normalize(Quaternion(1.0f + d, axis.x, axis.y, axis.z));
}
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
}  // namespace Quat

}  // namespace platform
