#pragma once
// The live instances of one behaviour class, in scene order, so a system's frame needs no scene walk.
#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

/// Members join in OnEnable and leave in OnDisable and their destructor; joining twice is joining
/// once. Every system reads its set in scene order (see platform/README.md, "Live sets"), sorted
/// again only after scene order or the membership changed, so a frame with an unchanged scene costs
/// one check.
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
  /// The members in scene order, valid until the next Join or Leave: for readers that call no
  /// hooks (drawing, picking a camera).
  static const std::vector<T*>& InSceneOrder() {
    State& s = state();
    if (s.items.empty() || !Engine::Exists()) return s.items;
    const unsigned long long version = Engine::Current().SceneOrderVersion();
    if (version != s.version) {
      std::stable_sort(s.items.begin(), s.items.end(),
                       [](const T* a, const T* b) { return a->sceneIndex() < b->sceneIndex(); });
      s.version = version;
    }
    return s.items;
  }
  /// Copies the members in scene order into out, for callers that run their hooks: members may
  /// join or leave meanwhile, and nothing is freed before the frame's end.
  static void CopyInSceneOrder(std::vector<T*>& out) {
    const std::vector<T*>& items = InSceneOrder();
    out.assign(items.begin(), items.end());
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
