/*
 * Answers casts and overlaps in two stages: the broadphase yields proxies whose boxes may be met,
 * then each collider behind them is filtered by layer and trigger and tested against its own
 * shape. Casts keep the nearest hit in a Best, whose tie rule makes the answer independent of the
 * order of visits, and Fill copies it to the caller's hit. Gather and RaycastAmong split a raycast
 * in two, so that many rays from one origin share a single broadphase search. Apart from capsule
 * casts, which use Bullet's sweep, the narrow tests come from the geometry helpers.
 */
#include "platform/physics/WorldQueries.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsProxies.h"

namespace platform {

namespace {

namespace geo = geometry;

// Longest reach of a query through the broadphase; farther distances are cut to this.
constexpr float kFarDistance = 1.0e5f;
// Capsule casts go through Bullet's sweep, whose fraction loses precision over long sweeps.
constexpr float kFarCapsuleCast = 1.0e3f;
// A sweep that meets a collider at this fraction or less started in contact with it.
constexpr float kStartContactFraction = 1.0e-6f;

// Bit n of the mask admits layer n: mask 8 passes layer 3, since 8 >> 3 is 1, and rejects layer 2,
// since 8 >> 2 is 2 with its low bit clear. The cast to unsigned makes a mask of -1 shift in zeros
// rather than sign bits.
bool Accepts(const ColliderProxy& c, int mask, bool triggers) {
  if (c.trigger && !triggers) return false;
  return (static_cast<unsigned>(mask) >> c.collider->gameObject().layer()) & 1u;
}

// A proxy stands either for a single collider or for a body whose solid colliders share one box.
// In the second case each solid is visited, even one far from the query, so the visitor must do
// its own narrow test. Objects with another user index are passed over.
template <class Visit>
void ForEachCollider(const btBroadphaseProxy* proxy, Visit&& visit) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getUserIndex() == kColliderObject) {
    visit(*static_cast<ColliderProxy*>(o->getUserPointer()));
  } else if (o->getUserIndex() == kBodyObject) {
    for (ColliderProxy* c : static_cast<BodyProxy*>(o->getUserPointer())->solids) visit(*c);
  }
}

struct Best {
  float t = std::numeric_limits<float>::infinity();
  const ColliderProxy* collider = nullptr;
  Vector3 point{0.0f}, normal{0.0f};
  // Ties go to the collider that entered the world first.
  bool Improves(float tt, const ColliderProxy& c) const {
    // At equal distance seq decides: with both at 2.0, seq 4 replaces seq 9. The collider check
    // guards the empty state, where t is infinite and there is no seq to compare; a candidate at
    // infinity therefore never wins.
    return tt < t || (tt == t && collider && c.seq < collider->seq);
  }
  /// Takes the ray's exact entry into c when it comes first; lo is o in c's frame.
  void Ray(const ColliderProxy& c, const Vector3& o, const Vector3& lo, const Vector3& d, float maxT);
};

// Lets a lambda receive what Bullet reports through its virtual process call.
struct RayCallback : btBroadphaseRayCallback {
  std::function<bool(const btBroadphaseProxy*)> fn;
  bool process(const btBroadphaseProxy* proxy) override { return fn(proxy); }
};
struct AabbCallback : btBroadphaseAabbCallback {
  std::function<bool(const btBroadphaseProxy*)> fn;
  bool process(const btBroadphaseProxy* proxy) override { return fn(proxy); }
};

// Keeps the nearest triangle hit. Bullet hands over triangles in no useful order of distance, so
// each one is tested and compared. The ray and the normal are in the mesh's local frame.
struct MeshRay : btTriangleCallback {
  Vector3 o, d;
  bool cullBack = true;
  float best = std::numeric_limits<float>::infinity();
  Vector3 normal{0.0f};
  void processTriangle(btVector3* tri, int, int) override {
    const Vector3 a = Gl(tri[0]), b = Gl(tri[1]), c = Gl(tri[2]);
    float t;
    if (geo::RayTriangle(o, d, a, b, c, cullBack, t) && t < best) {
      best = t;
      normal = glm::normalize(glm::cross(b - a, c - a));
      // With back faces admitted, the winding may give a normal that points along the ray; it is
      // turned to face the origin.
      if (glm::dot(normal, d) > 0.0f) normal = -normal;
    }
  }
};

// Exact first entry of the ray into one collider; colliders holding the origin are skipped.
// lo: the origin in the collider's frame, w.ToLocal(o).
bool RayCollider(const ColliderProxy& c, const Vector3& o, const Vector3& lo, const Vector3& d, float maxT, float& t,
                 Vector3& normal) {
  const WorldShape& w = c.world;
  switch (c.built.kind) {
    case ColliderShape::Kind::Box: {
      // The distance found in the local frame is used as a world distance, so DirToLocal has to
      // keep the direction's length; the size of the box is in w.h.
      const Vector3 ld = w.DirToLocal(d);
      float t0, t1;
      int axis;
      // A negative t0 means the entry lies behind the origin, as it does when the origin is inside
      // the box. Without an entry axis there is no face to take a normal from.
      if (!geo::RayBox(lo, ld, w.h, t0, t1, axis) || t0 < 0.0f || t0 > maxT || axis < 0) return false;
      Vector3 n(0.0f);
      // The face entered looks against the ray: moving towards +z, it enters through the -z face
      // and n is (0, 0, -1).
      n[axis] = ld[axis] > 0.0f ? -1.0f : 1.0f;
      t = t0;
      normal = w.DirToWorld(n);
      return true;
    }
    case ColliderShape::Kind::Sphere: {
      if (!geo::RaySphere(o, d, w.c, w.r, t) || t > maxT) return false;
      normal = glm::normalize(o + d * t - w.c);
      return true;
    }
    case ColliderShape::Kind::Capsule: {
      const Vector3 q = geo::ClosestPointOnSegment(o, w.a, w.b);
      // An origin closer to the core segment than the radius is inside the capsule, which the ray
      // then ignores.
      if (glm::dot(o - q, o - q) < w.r * w.r) return false;
      if (!geo::RayCapsule(o, d, w.a, w.b, w.r, t) || t > maxT) return false;
      const Vector3 p = o + d * t;
      // The normal runs from the nearest point of the core segment to the hit, which suits both
      // the side and the round ends.
      normal = glm::normalize(p - geo::ClosestPointOnSegment(p, w.a, w.b));
      return true;
    }
    case ColliderShape::Kind::Mesh: {
      auto* mesh = static_cast<btBvhTriangleMeshShape*>(c.shape.get());
      MeshRay cb;
      cb.o = lo;
      cb.d = w.DirToLocal(d);
      cb.cullBack = !Physics::queriesHitBackfaces;
      // Bullet needs a finite end point. With an infinite maxT, a zero component of the direction
      // would become NaN in the product below.
      const float reach = std::min(maxT, kFarDistance);
      mesh->performRaycast(&cb, Bt(cb.o), Bt(cb.o + cb.d * reach));
      if (cb.best > maxT) return false;
      t = cb.best;
      normal = w.DirToWorld(cb.normal);
      return true;
    }
  }
  return false;
}

void Best::Ray(const ColliderProxy& c, const Vector3& o, const Vector3& lo, const Vector3& d, float maxT) {
  float tt;
  Vector3 n;
  if (RayCollider(c, o, lo, d, maxT, tt, n) && Improves(tt, c)) {
    t = tt;
    collider = &c;
    normal = n;
    point = o + d * tt;
  }
}

bool Fill(const Best& best, RaycastHit& hit) {
  // On a miss the caller's hit is left untouched.
  if (!best.collider) return false;
  hit.point = best.point;
  hit.normal = best.normal;
  hit.distance = best.t;
  hit.collider = best.collider->collider;
  // The body it was placed on: the world re-places colliders whenever bodies or the hierarchy change.
  hit.rigidbody = best.collider->body ? best.collider->body->rb : nullptr;
  // A collider placed on a body reports the body's transform, which may belong to a parent object,
  // instead of its own.
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &hit.collider->transform();
  return true;
}

// Finds the first triangle a swept sphere touches and copies its corners, from which SweepCollider
// later works out the contact. One triangle closer to the start than r marks the whole mesh as
// overlapped, whatever the others give.
struct MeshSweep : btTriangleCallback {
  Vector3 o, d;
  float r = 0;
  bool overlapped = false;
  float best = std::numeric_limits<float>::infinity();
  Vector3 tri[3];
  void processTriangle(btVector3* t3, int, int) override {
    const Vector3 a = Gl(t3[0]), b = Gl(t3[1]), c = Gl(t3[2]);
    const Vector3 q = geo::ClosestPointOnTriangle(o, a, b, c);
    if (glm::dot(q - o, q - o) < r * r) {
      overlapped = true;
      return;
    }
    float t;
    if (geo::SphereSweepTriangle(o, d, r, a, b, c, t) && t < best) {
      best = t;
      tri[0] = a;
      tri[1] = b;
      tri[2] = c;
    }
  }
};

// Exact first touch of a swept sphere; colliders it overlaps at the start are skipped.
bool SweepCollider(const ColliderProxy& c, const Vector3& o, float r, const Vector3& d, float maxT, float& t,
                   Vector3& point, Vector3& normal) {
  const WorldShape& w = c.world;
  switch (c.built.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 lo = w.ToLocal(o), ld = w.DirToLocal(d);
      const Vector3 q0 = geo::ClosestPointOnBox(lo, w.h);
      // Strictly less, so a sphere that merely touches the box at the start still goes on to the
      // sweep test.
      if (glm::dot(q0 - lo, q0 - lo) < r * r) return false;
      if (!geo::SphereSweepBox(lo, ld, r, w.h, t) || t > maxT) return false;
      const Vector3 centre = lo + ld * t;
      const Vector3 q = geo::ClosestPointOnBox(centre, w.h);
      point = w.c + w.DirToWorld(q);
      const Vector3 n = centre - q;
      // With a radius of 0 the centre ends on the surface itself and n has no length to normalize;
      // the reversed cast direction stands in.
      normal = glm::dot(n, n) > 0.0f ? w.DirToWorld(glm::normalize(n)) : -d;
      return true;
    }
    case ColliderShape::Kind::Sphere: {
      if (glm::dot(o - w.c, o - w.c) < (r + w.r) * (r + w.r)) return false;
      // Sweeping a sphere against a sphere equals casting a ray at one with both radii added. For
      // r = 0.5, w.r = 1 and a start 5 away, heading for the centre, the ray meets radius 1.5 at t
      // = 3.5; the contact point then lies 1 from the centre, on the collider's own surface.
      if (!geo::RaySphere(o, d, w.c, w.r + r, t) || t > maxT) return false;
      normal = glm::normalize(o + d * t - w.c);
      point = w.c + normal * w.r;
      return true;
    }
    case ColliderShape::Kind::Capsule: {
      const Vector3 q0 = geo::ClosestPointOnSegment(o, w.a, w.b);
      if (glm::dot(o - q0, o - q0) < (r + w.r) * (r + w.r)) return false;
      // The same sum of radii, here around the capsule's core segment.
      if (!geo::RayCapsule(o, d, w.a, w.b, w.r + r, t) || t > maxT) return false;
      const Vector3 centre = o + d * t;
      const Vector3 q = geo::ClosestPointOnSegment(centre, w.a, w.b);
      normal = glm::normalize(centre - q);
      point = q + normal * w.r;
      return true;
    }
    case ColliderShape::Kind::Mesh: {
      auto* mesh = static_cast<btBvhTriangleMeshShape*>(c.shape.get());
      MeshSweep cb;
      cb.o = w.ToLocal(o);
      cb.d = w.DirToLocal(d);
      cb.r = r;
      const float reach = std::min(maxT, kFarDistance);
      // The box of half size r only selects triangles the sphere might reach; processTriangle
      // makes the exact test.
      mesh->performConvexcast(&cb, Bt(cb.o), Bt(cb.o + cb.d * reach), btVector3(-r, -r, -r), btVector3(r, r, r));
      if (cb.overlapped || cb.best > maxT) return false;
      t = cb.best;
      const Vector3 centre = cb.o + cb.d * t;
      // The contact is worked out in the mesh's frame, where the stored corners are, and turned to
      // world space below.
      const Vector3 q = geo::ClosestPointOnTriangle(centre, cb.tri[0], cb.tri[1], cb.tri[2]);
      const Vector3 n = centre - q;
      point = w.c + w.DirToWorld(q);
      normal = glm::dot(n, n) > 0.0f ? w.DirToWorld(glm::normalize(n)) : -d;
      return true;
    }
  }
  return false;
}

struct SweepResult : btCollisionWorld::ConvexResultCallback {
  Vector3 point{0.0f}, normal{0.0f};
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // Lowering this fraction makes hasHit true and lets Bullet drop later hits that are farther
    // away.
    m_closestHitFraction = r.m_hitFraction;
    point = Gl(r.m_hitPointLocal);
    // Bullet may give the normal in the object's frame, in which case the object's rotation takes
    // it to world space.
    normal = Gl(normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    return r.m_hitFraction;
  }
};

struct MeshOverlap : btTriangleCallback {
  Vector3 c;
  float r = 0;
  bool hit = false;
  void processTriangle(btVector3* t3, int, int) override {
    // Bullet goes on through the remaining triangles after a hit, so they are dismissed here
    // cheaply.
    if (hit) return;
    const Vector3 q = geo::ClosestPointOnTriangle(c, Gl(t3[0]), Gl(t3[1]), Gl(t3[2]));
    hit = glm::dot(q - c, q - c) <= r * r;
  }
};

// Touching counts as overlap, hence <= where the sweeps use <. A sphere of radius 0.5 whose centre
// is 1.5 from that of a sphere of radius 1 gives 2.25 <= 2.25 and is found.
bool Overlaps(const ColliderProxy& c, const Vector3& centre, float r) {
  const WorldShape& w = c.world;
  switch (c.built.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 lc = w.ToLocal(centre);
      const Vector3 q = geo::ClosestPointOnBox(lc, w.h);
      return glm::dot(q - lc, q - lc) <= r * r;
    }
    case ColliderShape::Kind::Sphere: return glm::dot(centre - w.c, centre - w.c) <= (r + w.r) * (r + w.r);
    case ColliderShape::Kind::Capsule: {
      const Vector3 q = geo::ClosestPointOnSegment(centre, w.a, w.b);
      return glm::dot(centre - q, centre - q) <= (r + w.r) * (r + w.r);
    }
    case ColliderShape::Kind::Mesh: {
      MeshOverlap cb;
      cb.c = w.ToLocal(centre);
      cb.r = r;
      static_cast<btBvhTriangleMeshShape*>(c.shape.get())
          ->processAllTriangles(&cb, Bt(cb.c - Vector3(r)), Bt(cb.c + Vector3(r)));
      return cb.hit;
    }
  }
  return false;
}

}  // namespace

// Reports proxies whose boxes, widened by inflate, meet the ray. Widening the boxes lets a thin
// ray stand for a thick shape: with inflate 0.5, a line passing 0.4 beside a box still reports it.
// The reach is not shortened as hits are found, so the visitor has to keep the nearest itself.
template <class F>
void WorldQueries::CastThroughBroadphase(const Vector3& o, const Vector3& d, float reach, float inflate,
                                         F&& onProxy) const {
  const float lambda = std::min(reach, kFarDistance);
  RayCallback cb;
  for (int i = 0; i < 3; ++i) {
    // A zero component would divide by zero; the large value stands for a ray that never crosses
    // that axis' planes.
    cb.m_rayDirectionInverse[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
    // The sign tells Bullet which side of a box the ray meets first on this axis.
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
  }
  cb.m_lambda_max = lambda;
  cb.fn = [&](const btBroadphaseProxy* p) {
    onProxy(p);
    return true;
  };
  broadphase_.rayTest(Bt(o), Bt(o + d * lambda), cb, btVector3(-inflate, -inflate, -inflate),
                      btVector3(inflate, inflate, inflate));
}

bool WorldQueries::Raycast(const Vector3& o, const Vector3& d, float maxT, int mask, bool triggers,
                           RaycastHit& hit) const {
  Best best;
  CastThroughBroadphase(o, d, maxT, 0.0f, [&](const btBroadphaseProxy* p) {
    ForEachCollider(p, [&](const ColliderProxy& c) {
      // A collider without a shape has nothing to hit.
      if (Accepts(c, mask, triggers) && c.shape) best.Ray(c, o, c.world.ToLocal(o), d, maxT);
    });
  });
  return Fill(best, hit);
}

// Wraps each candidate in a bounding sphere and sorts by the least distance at which a ray could
// meet it, which is what lets RaycastAmong stop early. The list holds pointers to the proxies, so
// it must not be used after those colliders have been removed or moved.
void WorldQueries::Gather(const Vector3& o, float r, int mask, bool triggers, std::vector<RayCandidate>& out) const {
  out.clear();
  AabbCallback cb;
  cb.fn = [&](const btBroadphaseProxy* p) {
    ForEachCollider(p, [&](const ColliderProxy& c) {
      if (!Accepts(c, mask, triggers) || !c.shape) return;
      const WorldShape& w = c.world;
      Vector3 centre = w.c;
      float radius = 0.0f;
      switch (c.built.kind) {
        // The half diagonal reaches the corners: half extents (1, 2, 2) give 3, which the widening
        // below turns into 3.004.
        case ColliderShape::Kind::Box: radius = glm::length(w.h); break;
        case ColliderShape::Kind::Sphere: radius = w.r; break;
        case ColliderShape::Kind::Capsule: radius = w.capsuleHalf + w.r; break;
        case ColliderShape::Kind::Mesh: {
          // A mesh is always static, with its own object: its broadphase box holds it.
          const Vector3 lo = Gl(p->m_aabbMin), hi = Gl(p->m_aabbMax);
          centre = (lo + hi) * 0.5f;
          radius = glm::length(hi - lo) * 0.5f;
          break;
        }
      }
      // Widened well past float rounding, so that the sphere only ever rules out true misses.
      radius = radius * 1.001f + 1.0e-3f;
      const Vector3 toCentre = centre - o;
      // Negative when the origin lies inside the bounding sphere. With a centre 10 away and a
      // radius of 3.004 it is 6.996.
      const float nearest = glm::length(toCentre) - radius;
      out.push_back({&c, toCentre, radius, nearest, w.ToLocal(o)});
    });
    return true;
  };
  broadphase_.aabbTest(Bt(o - Vector3(r)), Bt(o + Vector3(r)), cb);
  // The order by nearest is required by RaycastAmong's break; seq only makes equal entries come
  // out in a fixed order.
  std::sort(out.begin(), out.end(), [](const RayCandidate& a, const RayCandidate& b) {
    return a.nearest < b.nearest || (a.nearest == b.nearest && a.collider->seq < b.collider->seq);
  });
}

bool WorldQueries::RaycastAmong(const std::vector<RayCandidate>& candidates, const Vector3& o, const Vector3& d,
                                float maxT, RaycastHit& hit) {
  Best best;
  for (const RayCandidate& k : candidates) {
    // Nearest first: once a candidate cannot be met before the best hit, none after it can.
    if (k.nearest > best.t || k.nearest > maxT) break;
    const float along = glm::dot(k.toCentre, d);
    if (along < 0.0f && k.nearest > 0.0f) continue;  // behind the origin, which is outside it
    const Vector3 across = glm::cross(k.toCentre, d);
    // As d has unit length, the cross product's length is the distance from the centre to the
    // line. For toCentre (3, 0, 4) and d (0, 0, 1) it is 3, so a radius of 2.5 is ruled out by 9 >
    // 6.25.
    if (glm::dot(across, across) > k.radius * k.radius) continue;  // the line passes it by
    best.Ray(*k.collider, o, k.localOrigin, d, maxT);
  }
  return Fill(best, hit);
}

bool WorldQueries::SphereCast(const Vector3& o, float r, const Vector3& d, float maxT, int mask, bool triggers,
                              RaycastHit& hit) const {
  Best best;
  // The boxes are widened by the sphere's radius, so that the path of its centre can stand for the
  // whole sphere.
  CastThroughBroadphase(o, d, maxT, r, [&](const btBroadphaseProxy* p) {
    ForEachCollider(p, [&](const ColliderProxy& c) {
      if (!Accepts(c, mask, triggers) || !c.shape) return;
      float t;
      Vector3 point, n;
      if (SweepCollider(c, o, r, d, maxT, t, point, n) && best.Improves(t, c)) {
        best.t = t;
        best.collider = &c;
        best.point = point;
        best.normal = n;
      }
    });
  });
  return Fill(best, hit);
}

bool WorldQueries::CapsuleCast(const Vector3& p1, const Vector3& p2, float r, const Vector3& d, float maxT, int mask,
                               bool triggers, RaycastHit& hit) const {
  const Vector3 axis = p2 - p1;
  const float len = glm::length(axis);
  // Ends this close give no dependable axis to divide by len for, and the capsule is in effect a
  // sphere.
  if (len < 1e-6f) return SphereCast(p1, r, d, maxT, mask, triggers, hit);
  const float reach = std::min(maxT, kFarCapsuleCast);
  // Bullet's capsule lies along its local y axis, and its height is the distance between the cap
  // centres, which is len. The rotation below turns that axis onto p1 to p2.
  btCapsuleShape capsule(std::max(r, 1e-4f), len);
  const Quaternion rot = Quat::FromToRotation(Vec::up, axis / len);
  const Vector3 mid = (p1 + p2) * 0.5f;
  // Both ends share one rotation, so the sweep is a pure translation.
  const btTransform from(Bt(rot), Bt(mid)), to(Bt(rot), Bt(mid + d * reach));
  Best best;
  // The capsule's reach around its centre decides which broadphase boxes it can meet.
  CastThroughBroadphase(mid, d, reach, len * 0.5f + r, [&](const btBroadphaseProxy* p) {
    auto* object = static_cast<btCollisionObject*>(p->m_clientObject);
    ForEachCollider(p, [&](const ColliderProxy& c) {
      if (!Accepts(c, mask, triggers) || !c.shape) return;
      SweepResult result;
      // A solid on a body is placed through the body's Bullet object and its local offset; a
      // trigger or a collider without a body gives its own world transform.
      const btTransform at = c.body && !c.trigger ? object->getWorldTransform() * c.local : c.WorldTransform();
      // Tests this one collider's shape at its own place, not the whole shape of the object, so
      // that the hit can be credited to it.
      btCollisionWorld::objectQuerySingle(&capsule, from, to, object, c.shape.get(), at, result, 0);
      if (!result.hasHit() || result.m_closestHitFraction <= kStartContactFraction) return;
      // The fraction runs along the capped sweep, not along maxT: 0.25 of a reach of 20 is a
      // distance of 5.
      const float t = result.m_closestHitFraction * reach;
      if (t > maxT || !best.Improves(t, c)) return;
      best.t = t;
      best.collider = &c;
      best.point = result.point;
      Vector3 n = glm::dot(result.normal, result.normal) > 0.0f ? glm::normalize(result.normal) : -d;
      // The reported normal faces against the cast, whichever side Bullet gave.
      if (glm::dot(n, d) > 0.0f) n = -n;
      best.normal = n;
    });
  });
  return Fill(best, hit);
}

void WorldQueries::OverlapSphere(const Vector3& centre, float r, int mask, bool triggers,
                                 std::vector<Collider*>& out) const {
  std::vector<const ColliderProxy*> found;
  AabbCallback cb;
  cb.fn = [&](const btBroadphaseProxy* p) {
    ForEachCollider(p, [&](const ColliderProxy& c) {
      if (Accepts(c, mask, triggers) && c.shape && Overlaps(c, centre, r)) found.push_back(&c);
    });
    return true;
  };
  broadphase_.aabbTest(Bt(centre - Vector3(r)), Bt(centre + Vector3(r)), cb);
  // Sorting by seq gives the promised order and puts repeats of one collider next to each other,
  // which std::unique needs to remove them.
  std::sort(found.begin(), found.end(), [](const ColliderProxy* a, const ColliderProxy* b) { return a->seq < b->seq; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // Earlier contents of the caller's list are dropped, so finding nothing leaves it empty.
  out.clear();
  for (const ColliderProxy* c : found) out.push_back(c->collider);
}

}  // namespace platform
