#pragma once
// The live instances of one behaviour class, in scene order, so a system's frame needs no scene walk.
#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

/// Members join in OnEnable and leave in OnDisable and their destructor. The order is sorted
/// again only after scene order changed, so a frame with an unchanged scene costs one check.
template <class T>
class LiveSet {
 public:
  static void Join(T& item) {
    State& s = state();
    if (std::find(s.items.begin(), s.items.end(), &item) != s.items.end()) return;
    s.items.push_back(&item);
    s.version = 0;  // no engine's version is ever 0
  }
  static void Leave(T& item) {
    State& s = state();
    auto it = std::find(s.items.begin(), s.items.end(), &item);
    if (it != s.items.end()) s.items.erase(it);
  }
  static bool Contains(const T& item) {
    const State& s = state();
    return std::find(s.items.begin(), s.items.end(), &item) != s.items.end();
  }
  /// Copies the members in scene order into out: members may join or leave while the caller
  /// runs their hooks, and nothing is freed before the frame's end.
  static void CopyInSceneOrder(std::vector<T*>& out) {
    State& s = state();
    out.clear();
    if (s.items.empty() || !Engine::Exists()) return;
    const unsigned long long version = Engine::Current().SceneOrderVersion();
    if (version != s.version) {
      std::stable_sort(s.items.begin(), s.items.end(),
                       [](const T* a, const T* b) { return a->sceneIndex() < b->sceneIndex(); });
      s.version = version;
    }
    out.assign(s.items.begin(), s.items.end());
  }

 private:
  struct State {
    std::vector<T*> items;
    unsigned long long version = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace platform
