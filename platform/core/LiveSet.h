#pragma once
// The live instances of one behaviour class, so a system's frame needs no scene walk.
#include <algorithm>
#include <vector>

namespace platform {

/// Members join in OnEnable and leave in OnDisable and their destructor; joining twice is joining
/// once. Every system reads its set in the order its members came alive (see platform/README.md,
/// "Live sets"): one that leaves and comes back is last.
template <class T>
class LiveSet {
 public:
  static void Join(T& item) {
    std::vector<T*>& v = items();
    if (std::find(v.begin(), v.end(), &item) == v.end()) v.push_back(&item);
  }
  static void Leave(T& item) {
    std::vector<T*>& v = items();
    // erase keeps the others in their order.
    if (auto it = std::find(v.begin(), v.end(), &item); it != v.end()) v.erase(it);
  }
  static bool Contains(const T& item) {
    const std::vector<T*>& v = items();
    return std::find(v.begin(), v.end(), &item) != v.end();
  }
  /// The members, valid until the next Join or Leave: for readers that call no hooks (drawing,
  /// picking a camera).
  static const std::vector<T*>& All() { return items(); }
  /// Copies the members into out, for callers that run their hooks: members may join or leave
  /// meanwhile, and nothing is freed before the frame's end.
  static void CopyAll(std::vector<T*>& out) { out.assign(items().begin(), items().end()); }

 private:
  static std::vector<T*>& items() {
    static std::vector<T*> v;
    return v;
  }
};

}  // namespace platform
