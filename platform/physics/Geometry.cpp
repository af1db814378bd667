#include "platform/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::geometry {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Smallest root of |o + t d - c|^2 = r^2 (d unit length) when the ray starts outside and
// approaches; written without the cancellation of -b - sqrt(h) for far spheres.
bool EnterSphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
  const Vector3 oc = o - c;
  const float b = glm::dot(oc, d);
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc < 0.0f) return false;  // inside
  if (b >= 0.0f) {
    if (cc == 0.0f && b == 0.0f) {
      t = 0;
      return true;
    }  // touching and grazing
    return false;
  }
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  t = cc / (-b + std::sqrt(disc));
  return true;
}
}  // namespace

bool RayBox(const Vector3& o, const Vector3& d, const Vector3& h, float& tEnter, float& tExit, int& enterAxis) {
  float t0 = -kInf, t1 = kInf;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    float tn = (-h[i] - o[i]) * inv;
    float tf = (h[i] - o[i]) * inv;
    if (tn > tf) std::swap(tn, tf);
    if (tn > t0) {
      t0 = tn;
      axis = i;
    }
    if (tf < t1) t1 = tf;
    if (t0 > t1) return false;
  }
  if (t1 < 0.0f) return false;
  tEnter = t0;
  tExit = t1;
  enterAxis = axis;
  return true;
}

bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
  return EnterSphere(o, d, c, r, t);
}

bool RayCapsule(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, float r, float& t) {
  float best = kInf;
  const Vector3 ba = b - a;
  const Vector3 oa = o - a;
  const float baba = glm::dot(ba, ba);
  if (baba > 0.0f) {
    const float bard = glm::dot(ba, d);
    const float baoa = glm::dot(ba, oa);
    const float qa = baba - bard * bard;  // baba·|d⊥|²
    if (qa > 1e-12f * baba) {
      const float qb = baba * glm::dot(d, oa) - baoa * bard;
      const float qc = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
      const float disc = qb * qb - qa * qc;
      if (disc >= 0.0f && qc >= 0.0f && qb < 0.0f) {
        const float tc = qc / (-qb + std::sqrt(disc));
        const float y = baoa + tc * bard;
        if (y > 0.0f && y < baba) best = tc;
      }
    }
  }
  float ts;
  if (EnterSphere(o, d, a, r, ts)) best = std::min(best, ts);
  if (EnterSphere(o, d, b, r, ts)) best = std::min(best, ts);
  if (best == kInf) return false;
  t = best;
  return true;
}

bool RayTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b, const Vector3& c,
                 bool cullBack, float& t) {
  // Double precision keeps shared edges watertight between neighbouring triangles.
  const glm::dvec3 O(o), D(d), A(a), B(b), C(c);
  const glm::dvec3 e1 = B - A, e2 = C - A;
  const glm::dvec3 n = glm::cross(e1, e2);
  const double dn = glm::dot(D, n);
  if (dn == 0.0) return false;
  if (cullBack && dn > 0.0) return false;  // seen from behind the face
  const glm::dvec3 p = glm::cross(D, e2);
  const double det = glm::dot(e1, p);
  const double inv = 1.0 / det;
  const glm::dvec3 s = O - A;
  const double u = glm::dot(s, p) * inv;
  if (u < 0.0 || u > 1.0) return false;
  const glm::dvec3 q = glm::cross(s, e1);
  const double v = glm::dot(D, q) * inv;
  if (v < 0.0 || u + v > 1.0) return false;
  const double tt = glm::dot(e2, q) * inv;
  if (tt < 0.0) return false;
  t = static_cast<float>(tt);
  return true;
}

bool SphereSweepBox(const Vector3& o, const Vector3& d, float r, const Vector3& h, float& t) {
  // The swept sphere touches the box when its centre enters the box rounded by r: test the
  // box grown by r, then the edge capsules when the entry lies in an edge or corner region.
  float t0, t1;
  int axis;
  if (!RayBox(o, d, h + Vector3(r), t0, t1, axis)) return false;
  if (t0 < 0.0f) return false;  // starts inside the grown box: the caller tests overlap first
  const Vector3 p = o + d * t0;
  int outside = 0;
  for (int i = 0; i < 3; ++i)
    if (p[i] < -h[i] || p[i] > h[i]) ++outside;
  if (outside <= 1) {
    t = t0;
    return true;
  }
  // Edge or corner region: the first touch is on one of the twelve edge capsules.
  float best = kInf;
  for (int axisE = 0; axisE < 3; ++axisE) {
    const int u = (axisE + 1) % 3, v = (axisE + 2) % 3;
    for (int su = -1; su <= 1; su += 2)
      for (int sv = -1; sv <= 1; sv += 2) {
        Vector3 a(0), b(0);
        a[axisE] = -h[axisE];
        b[axisE] = h[axisE];
        a[u] = b[u] = su * h[u];
        a[v] = b[v] = sv * h[v];
        float tc;
        if (RayCapsule(o, d, a, b, r, tc) && tc < best) best = tc;
      }
  }
  if (best == kInf) return false;
  t = best;
  return true;
}

bool SphereSweepTriangle(const Vector3& o, const Vector3& d, float r, const Vector3& a, const Vector3& b,
                         const Vector3& c, float& t) {
  float best = kInf;
  const Vector3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len > 0.0f) {
    Vector3 un = n / len;
    if (glm::dot(o - a, un) < 0.0f) un = -un;  // the face turned towards the sphere
    const Vector3 off = un * r;
    float tf;
    if (RayTriangle(o, d, a + off, b + off, c + off, false, tf)) best = tf;
  }
  float tc;
  if (RayCapsule(o, d, a, b, r, tc)) best = std::min(best, tc);
  if (RayCapsule(o, d, b, c, r, tc)) best = std::min(best, tc);
  if (RayCapsule(o, d, c, a, r, tc)) best = std::min(best, tc);
  if (best == kInf) return false;
  t = best;
  return true;
}

Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= 0.0f) return a;
  const float s = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * s;
}

Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
  // Voronoi regions of the vertices, then the edges, then the face.
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vector3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vector3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

Vector3 ClosestPointOnBox(const Vector3& p, const Vector3& h) { return glm::clamp(p, -h, h); }

}  // namespace platform::geometry
