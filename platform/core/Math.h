#pragma once
// Vector, quaternion and scalar helpers with the semantics the game code relies on.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// An RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.1920929e-07f;

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
/// Interpolation with t clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
/// Each channel interpolated, t clamped to 0..1.
Color Lerp(const Color& a, const Color& b, float t);
/// Where value lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);
/// Moves current towards target by at most maxDelta, never overshooting.
float MoveTowards(float current, float target, float maxDelta);
/// Shortest signed difference between two angles in degrees, in -180..180.
float DeltaAngle(float current, float target);
float MoveTowardsAngle(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
bool Approximately(float a, float b);
/// Rounds to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
float Round(float value);
int RoundToInt(float value);
/// Rounds to `digits` decimals, halves to even.
double RoundTo(double value, int digits);
float Sign(float value);  // 1 for zero and positive values, -1 for negative
}  // namespace Mathf

namespace Vec {
inline const Vector3 zero{0, 0, 0};
inline const Vector3 one{1, 1, 1};
inline const Vector3 up{0, 1, 0};
inline const Vector3 down{0, -1, 0};
inline const Vector3 forward{0, 0, 1};
inline const Vector3 back{0, 0, -1};
inline const Vector3 right{1, 0, 0};
inline const Vector3 left{-1, 0, 0};

float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
/// Unit vector, or zero for vectors shorter than 1e-5.
Vector3 Normalized(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
/// Rotates the direction of current towards target by at most maxRadiansDelta and moves its
/// length towards target's by at most maxMagnitudeDelta.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta, float maxMagnitudeDelta);
/// Unsigned angle between two directions in degrees (0..180).
float Angle(const Vector3& from, const Vector3& to);
/// Angle in degrees, its sign from the rotation about axis.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 Scale(const Vector3& a, const Vector3& b);
}  // namespace Vec

namespace Quat {
inline const Quaternion identity{1, 0, 0, 0};

/// Rotation from Euler angles in degrees: about z, then x, then y (each about the fixed axes).
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
/// Euler angles in degrees, each in 0..360, matching Euler().
Vector3 EulerAngles(const Quaternion& q);
/// Rotation whose forward (+z) is along forward and whose up is as close to up as possible;
/// identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec::up);
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Spherical interpolation along the shorter arc, t clamped to 0..1.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Normalised linear interpolation along the shorter arc, t clamped to 0..1.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
/// Rotates from towards to by at most maxDegreesDelta.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Inverse(const Quaternion& q);
}  // namespace Quat

}  // namespace platform
