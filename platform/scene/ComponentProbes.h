#pragma once
// The components of a plan's objects as loose probes, holding the values the file gives them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/SceneSpec.h"

namespace platform {

/// While a plan is checked its components exist only as probes, so that field writes and
/// component lookups run exactly as they will when the scene is built, without touching the engine.
class ComponentProbes {
 public:
  /// Ends a probe: one built in the shared block is only destroyed, one made alone is freed.
  struct Release {
    bool alone = false;
    void operator()(Component* c) const;
  };
  using Probe = std::unique_ptr<Component, Release>;

  /// One probe per component spec of each object, in order; the values are left to the caller.
  explicit ComponentProbes(const std::vector<ObjectSpec>& objects);
  ~ComponentProbes();
  ComponentProbes(const ComponentProbes&) = delete;
  ComponentProbes& operator=(const ComponentProbes&) = delete;

  /// The probes of an object, in the order of its component specs.
  std::span<const Probe> Of(std::size_t object) const {
    return {all_.data() + first_[object], all_.data() + first_[object + 1]};
  }
  Component& At(std::size_t object, std::size_t k) const { return *all_[first_[object] + k]; }

  /// Storage for the probes, kept by the thread between loads: a load makes a thousand of them.
  struct Block {
    struct Free {
      void operator()(std::byte* p) const;
    };
    std::unique_ptr<std::byte[], Free> bytes;
    std::size_t size = 0;
  };

 private:
  Block block_;                       // outlives the probes built in it
  std::vector<Probe> all_;            // destroyed first
  std::vector<std::uint32_t> first_;  // where each object's probes start in all_, then the end
};

}  // namespace platform
