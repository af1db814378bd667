/*
 * Gives contact points the friction and bounce of the two colliders' materials. Apply walks the
 * dispatcher's manifolds, finds both proxies through ColliderOf and overwrites the combined values
 * that Bullet's solver reads. It reaches just the contacts already in the manifolds, so it belongs
 * after collision detection and before solving.
 */
#include "platform/physics/ContactMaterials.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsProxies.h"

namespace platform::ContactMaterials {
namespace {
// Relative tangential speed (m/s) above which a contact uses dynamic rather than static friction.
constexpr float kSlidingSpeed = 0.01f;
}  // namespace

void Apply(btDispatcher& dispatcher) {
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const btRigidBody* r0 = btRigidBody::upcast(o0);
    const btRigidBody* r1 = btRigidBody::upcast(o1);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btManifoldPoint& pt = m->getContactPoint(j);
      const ColliderProxy* a = ColliderOf(o0, pt.m_index0);
      const ColliderProxy* b = ColliderOf(o1, pt.m_index1);
      // When either side has no proxy, the point keeps the values it had.
      if (!a || !b) continue;
      const PhysicMaterial& ma = a->collider->effectiveMaterial();
      const PhysicMaterial& mb = b->collider->effectiveMaterial();
      btVector3 rel(0, 0, 0);
      // The velocity is taken at the contact point, so spin counts too; a side that is no rigid
      // body counts as still.
      if (r0) rel += r0->getVelocityInLocalPoint(pt.getPositionWorldOnA() - r0->getCenterOfMassPosition());
      if (r1) rel -= r1->getVelocityInLocalPoint(pt.getPositionWorldOnB() - r1->getCenterOfMassPosition());
      const btVector3 tangential = rel - pt.m_normalWorldOnB * rel.dot(pt.m_normalWorldOnB);
      // Squares are compared to spare a root: 0.02 m/s gives 0.0004, above 0.0001, so dynamic
      // friction applies.
      const bool sliding = tangential.length2() > kSlidingSpeed * kSlidingSpeed;
      pt.m_combinedFriction =
          sliding
              ? PhysicMaterial::Combine(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine, mb.frictionCombine)
              : PhysicMaterial::Combine(ma.staticFriction, mb.staticFriction, ma.frictionCombine, mb.frictionCombine);
      pt.m_combinedRestitution =
          PhysicMaterial::Combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
      pt.m_combinedRollingFriction = 0;
      pt.m_combinedSpinningFriction = 0;
    }
  }
}

}  // namespace platform::ContactMaterials
