#pragma once
// Trigger volumes' enter and leave: the pairs touching after each step, diffed with the step
// before, and the hooks sent to the live behaviours of both sides.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

class btDispatcher;

namespace platform {

struct ColliderProxy;

class TriggerPairs {
 public:
  struct Pair {
    Ref<Collider> a, b;  // a entered the world first
    // Which sides have had their enter hook: a leave goes to exactly those, so that a hook
    // switching a collider off halfway through an enter keeps both sides' counts even.
    bool sentA = false, sentB = false;
    bool announced() const { return sentA || sentB; }
  };

  /// After a step: the pairs with a contact of negative distance now, their hooks sent (leaves
  /// first, then enters).
  void Update(btDispatcher& dispatcher);
  /// Drops the pairs of a collider that leaves the world and returns those whose enter went out,
  /// for SendExits while both colliders still exist.
  std::vector<Pair> Detach(std::uint64_t seq);
  static void SendExits(const Pair& pair);
  /// Pairs touching after the last step, their enter hooks sent.
  std::size_t touchingCount() const;

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  static Key KeyOf(const ColliderProxy& x, const ColliderProxy& y);
  void SendEnters(const Key& key);
  static void SendTo(Collider& self, Collider& other, bool enter);

  std::map<Key, Pair> touching_;
};

}  // namespace platform
