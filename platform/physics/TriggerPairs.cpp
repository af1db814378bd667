/*
 * Turns Bullet's contact manifolds into enter and exit hooks for pairs with at least one trigger.
 * Update builds the set of pairs touching now, compares it with touching_, stores the new set and
 * only then runs hooks, because a hook may change the set through Detach. The sent flags in each
 * pair travel from step to step and decide who is owed an exit. Detach takes pairs out without
 * running hooks; its caller passes the result to SendExits.
 */
#include "platform/physics/TriggerPairs.h"

#include "platform/core/GameObject.h"
#include "platform/core/HookGuard.h"
#include "platform/physics/PhysicsProxies.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// Puts the lower seq first, so the order in which Bullet lists the two bodies does not matter: 7
// with 3 and 3 with 7 both give {3, 7}.
TriggerPairs::Key TriggerPairs::KeyOf(const ColliderProxy& x, const ColliderProxy& y) {
  return x.seq < y.seq ? Key{x.seq, y.seq} : Key{y.seq, x.seq};
}

void TriggerPairs::Update(btDispatcher& dispatcher) {
  std::map<Key, Pair> now;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() >= 0) continue;  // near, not touching
      ColliderProxy* a = ColliderOf(o0, pt.m_index0);
      ColliderProxy* b = ColliderOf(o1, pt.m_index1);
      if (!a || !b || a == b || (!a->trigger && !b->trigger)) continue;
      const Key key = KeyOf(*a, *b);
      // Two colliders can share several contact points and manifolds; the first touching one is
      // enough.
      if (now.count(key)) continue;
      // Matches the key's order, so that a is the collider with the lower seq.
      if (a->seq > b->seq) std::swap(a, b);
      now.emplace(key, Pair{a->collider, b->collider});
    }
  }
  std::vector<Pair> exits;
  std::vector<Key> enters;
  for (auto& [key, pair] : touching_)
    if (!now.count(key) && pair.announced()) exits.push_back(pair);
  for (auto& [key, pair] : now) {
    if (auto it = touching_.find(key); it != touching_.end()) {
      // Without the flags carried over, a pair that stays in touch would look unannounced and
      // never get its exit.
      pair.sentA = it->second.sentA;
      pair.sentB = it->second.sentB;
    } else {
      enters.push_back(key);
    }
  }
  // Stored before any hook runs. The loops below use local copies of pairs and keys, so a hook
  // that erases from touching_ does not disturb them.
  touching_ = std::move(now);
  for (const Pair& p : exits) SendExits(p);
  for (const Key& key : enters) SendEnters(key);
}

std::vector<TriggerPairs::Pair> TriggerPairs::Detach(std::uint64_t seq) {
  std::vector<Pair> ended;
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (it->first.first == seq || it->first.second == seq) {
      if (it->second.announced()) ended.push_back(it->second);
      it = touching_.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

std::size_t TriggerPairs::touchingCount() const {
  std::size_t n = 0;
  for (auto& [k, p] : touching_) n += p.announced() ? 1 : 0;
  return n;
}

// Each side is looked up again before its hook: an earlier hook may have ended the pair.
void TriggerPairs::SendEnters(const Key& key) {
  auto it = touching_.find(key);
  // An earlier hook in the same step may have detached the pair.
  if (it == touching_.end() || it->second.announced()) return;
  Collider* a = it->second.a.get();
  Collider* b = it->second.b.get();
  if (!a || !b) return;
  // Set before the hook: if a's hook detaches the pair, Detach sees it as announced, and the exit
  // goes to a but not to b, which never had an enter.
  it->second.sentA = true;
  SendTo(*a, *b, true);
  // The hook may have erased the entry, which would leave the old iterator dangling.
  it = touching_.find(key);
  if (it == touching_.end()) return;
  it->second.sentB = true;
  SendTo(*b, *a, true);
}

void TriggerPairs::SendExits(const Pair& p) {
  Collider* a = p.a.get();
  Collider* b = p.b.get();
  if (!a || !b) return;
  if (p.sentA) SendTo(*a, *b, false);
  if (p.sentB) SendTo(*b, *a, false);
}

void TriggerPairs::SendTo(Collider& self, Collider& other, bool enter) {
  // The hook goes to the collider's own object and, when its body sits on another object, to that
  // one too.
  GameObject* targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
  for (GameObject* o : targets) {
    if (!o) continue;
    // Indexed, with the size read again each time, because a hook may add or remove components and
    // break an iterator.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      // A hook that deactivates the object stops the remaining hooks on it.
      if (!o->activeInHierarchy()) break;
      auto* b = o->components()[i]->AsBehaviour();
      if (!b || !b->isActiveAndEnabled()) continue;
      if (enter)
        GuardHook("OnTriggerEnter", *b, [&] { b->OnTriggerEnter(other); });
      else
        GuardHook("OnTriggerExit", *b, [&] { b->OnTriggerExit(other); });
    }
  }
}

}  // namespace platform
